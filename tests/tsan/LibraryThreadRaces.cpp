// Linked into every program of the race detector's build. Qt's image code splits large conversions,
// scalings and fills over Qt's thread pool, and hands the work over and waits for it with futex locks
// the race detector cannot see. So every call such a pool thread makes into the detector (memcpy,
// malloc, free of the pieces) looks like a race with the thread that handed it the work; so does the
// web engine's thread that posts to the main thread's event queue. A data race is dropped here when one
// of its accesses was made on a library's own thread (a pool thread, or one a library started) running
// library code alone: no frame of this program on its stack. Our own threads, the main thread among
// them, are never such a thread, so a library call they make on our buffers (a QImage copy of a buffer
// another thread writes, a paint event drawing one) is checked like our own code.
//
// What is checked in a library call is what the detector is told: Qt's memcpy and memset, which it
// intercepts, and the whole pixel buffer our thread announces as read or written when it lays a QImage
// over it (PixelBuffer::image). Qt's own pixel loops, on our thread or on its pool threads, are not
// seen one by one: a race inside them is reported through that announcement, on our thread, and never
// dropped here. Nothing here sees Qt's locks: an order that only Qt's event queue gives (an event made
// on one thread and read by our code on another) looks like a race and is reported.
//
// The web engine starts its threads when our code makes the first page, so a frame of ours is on their
// starting stacks. They post to the main thread's event queue under Qt's lock, as the main thread does
// whenever our code shows or hides a widget; the detector sees both threads move the queue's entries.
// Such a race is dropped only when it lies inside Qt Core alone: on a block Qt Core allocated, both
// accesses made by Qt Core's own code (whatever called it), one on such a thread with no frame of ours.
// A race on a block our own code allocated, or one with an access our own code made or announced, is
// reported.
#include <link.h>

#include <cstdint>
#include <string_view>

namespace __tsan {
struct ReportDesc;
}

extern "C" int __tsan_get_report_data(void* report, const char** description, int* count, int* stackCount,
                                      int* mopCount, int* locCount, int* mutexCount, int* threadCount,
                                      int* uniqueTidCount, void** sleepTrace, std::uintptr_t traceSize);
extern "C" int __tsan_get_report_mop(void* report, std::uintptr_t index, int* tid, void** address, int* size,
                                     int* write, int* atomic, void** trace, std::uintptr_t traceSize);
extern "C" int __tsan_get_report_loc(void* report, std::uintptr_t index, const char** type, void** address,
                                     std::uintptr_t* start, std::uintptr_t* size, int* tid, int* fd,
                                     int* suppressable, void** trace, std::uintptr_t traceSize);
extern "C" int __tsan_get_report_thread(void* report, std::uintptr_t index, int* tid, std::uint64_t* osId,
                                        int* running, const char** name, int* parentTid, void** trace,
                                        std::uintptr_t traceSize);

namespace {

struct CodeRange {
  std::uintptr_t begin = UINTPTR_MAX, end = 0;
};

// The code of the loaded object whose file name contains name; the empty name is the executable, the
// first object listed, into which every function of ours is linked.
CodeRange codeOf(std::string_view name) {
  struct Search {
    std::string_view name;
    CodeRange range;
  } search{name, {}};
  dl_iterate_phdr(
      [](dl_phdr_info* info, std::size_t, void* data) {
        auto& found = *static_cast<Search*>(data);
        const std::string_view object = info->dlpi_name != nullptr ? info->dlpi_name : "";
        if (found.name.empty() ? !object.empty() : object.find(found.name) == std::string_view::npos)
          return 0;
        for (int i = 0; i < info->dlpi_phnum; ++i) {
          const ElfW(Phdr)& segment = info->dlpi_phdr[i];
          if (segment.p_type != PT_LOAD || (segment.p_flags & PF_X) == 0) continue;
          const std::uintptr_t begin = info->dlpi_addr + segment.p_vaddr;
          if (begin < found.range.begin) found.range.begin = begin;
          if (begin + segment.p_memsz > found.range.end) found.range.end = begin + segment.p_memsz;
        }
        return 1;
      },
      &search);
  return search.range;
}

const CodeRange ourCode = codeOf("");
// The race detector's own runtime: its interceptors (memmove, malloc) are the innermost frames.
const CodeRange detectorCode = codeOf("libtsan.so");
const CodeRange webEngineCode = codeOf("libQt6WebEngineCore.so");
const CodeRange qtCoreCode = codeOf("libQt6Core.so");

// The name Qt gives the threads of every thread pool.
constexpr std::string_view kPoolThread = "Thread (pooled)";
constexpr std::uintptr_t kDepth = 64;

bool in(const CodeRange& code, void* frame) {
  const auto pc = reinterpret_cast<std::uintptr_t>(frame);
  return pc >= code.begin && pc < code.end;
}

bool ours(void* frame) { return in(ourCode, frame); }

// The innermost frame that is not the detector's own, or null.
void* innermost(void* const (&trace)[kDepth]) {
  for (void* frame : trace)
    if (frame != nullptr && !in(detectorCode, frame)) return frame;
  return nullptr;
}

struct ThreadStart {
  bool found = false;
  bool pool = false;
  void* creation[kDepth] = {};
};

ThreadStart threadStart(void* report, int threads, int tid) {
  ThreadStart start;
  for (int i = 0; i < threads && !start.found; ++i) {
    int threadTid = 0, running = 0, parentTid = 0;
    std::uint64_t osId = 0;
    const char* name = nullptr;
    for (void*& frame : start.creation) frame = nullptr;
    __tsan_get_report_thread(report, static_cast<std::uintptr_t>(i), &threadTid, &osId, &running, &name,
                             &parentTid, start.creation, kDepth);
    start.found = threadTid == tid;
    start.pool = start.found && name != nullptr && name == kPoolThread;
  }
  return start;
}

// A thread of a library's own: one of Qt's pool threads, or one a library started with no frame of
// ours on the starting stack. The main thread is ours.
bool libraryThread(void* report, int threads, int tid) {
  if (tid == 0) return false;
  const ThreadStart start = threadStart(report, threads, tid);
  if (!start.found) return false;
  if (start.pool) return true;
  for (void* frame : start.creation)
    if (ours(frame)) return false;
  return true;
}

// A thread the web engine's code started, under a frame of ours or not: on its starting stack the web
// engine's frames come before any of ours.
bool webEngineThread(void* report, int threads, int tid) {
  if (tid == 0) return false;
  const ThreadStart start = threadStart(report, threads, tid);
  if (!start.found) return false;
  for (void* frame : start.creation) {
    if (ours(frame)) return false;
    if (in(webEngineCode, frame)) return true;
  }
  return false;
}

struct Access {
  int tid = 0;
  void* trace[kDepth] = {};
};

Access access(void* report, int index) {
  Access made;
  int size = 0, write = 0, atomic = 0;
  void* address = nullptr;
  __tsan_get_report_mop(report, static_cast<std::uintptr_t>(index), &made.tid, &address, &size, &write,
                        &atomic, made.trace, kDepth);
  return made;
}

// Whether the access has a frame of ours on its stack.
bool byOurCode(const Access& made) {
  for (void* frame : made.trace)
    if (ours(frame)) return true;
  return false;
}

// Made by Qt Core's own code (a memmove of its own), whoever called it.
bool insideQtCore(const Access& made) { return in(qtCoreCode, innermost(made.trace)); }

bool madeByLibraryAlone(void* report, int threads, int index) {
  const Access made = access(report, index);
  return !byOurCode(made) && libraryThread(report, threads, made.tid);
}

// Every place the race touches is a heap block Qt Core allocated (its event queue, say).
bool onQtCoreBlocks(void* report, int locations) {
  for (int i = 0; i < locations; ++i) {
    const char* type = nullptr;
    void* address = nullptr;
    std::uintptr_t start = 0, size = 0;
    int tid = 0, fd = 0, suppressable = 0;
    void* allocation[kDepth] = {};
    __tsan_get_report_loc(report, static_cast<std::uintptr_t>(i), &type, &address, &start, &size, &tid, &fd,
                          &suppressable, allocation, kDepth);
    if (type == nullptr || std::string_view(type) != "heap") return false;
    if (!in(qtCoreCode, innermost(allocation))) return false;
  }
  return locations > 0;
}

// A race inside Qt Core alone that a web engine's thread takes part in (see the top of this file).
bool webEngineInsideQtCore(void* report, int threads, int locations, int mops) {
  if (!onQtCoreBlocks(report, locations)) return false;
  bool engine = false;
  for (int i = 0; i < mops; ++i) {
    const Access made = access(report, i);
    if (!insideQtCore(made)) return false;
    if (!byOurCode(made) && webEngineThread(report, threads, made.tid)) engine = true;
  }
  return engine;
}

}  // namespace

namespace __tsan {

// The detector asks this before it prints a report; true drops the report.
bool OnReport(const ReportDesc* constReport, bool suppressed) {
  if (suppressed) return true;
  void* report = const_cast<ReportDesc*>(constReport);
  const char* description = nullptr;
  int count = 0, stacks = 0, mops = 0, locations = 0, mutexes = 0, threads = 0, tids = 0;
  void* sleepTrace[1] = {};
  __tsan_get_report_data(report, &description, &count, &stacks, &mops, &locations, &mutexes, &threads, &tids,
                         sleepTrace, 1);
  if (description == nullptr || std::string_view(description) != "data-race") return false;
  for (int i = 0; i < mops; ++i)
    if (madeByLibraryAlone(report, threads, i)) return true;
  if (webEngineInsideQtCore(report, threads, locations, mops)) return true;
  // Neither access made by our code, on any thread: Qt freeing its own thread data as the program ends,
  // against a write of a thread it started whose stack is gone. Our buffers' accesses are announced
  // from our own frames, so they never end here.
  for (int i = 0; i < mops; ++i)
    if (byOurCode(access(report, i))) return false;
  return true;
}

}  // namespace __tsan
