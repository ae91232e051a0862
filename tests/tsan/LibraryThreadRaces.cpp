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
extern "C" int __tsan_get_report_thread(void* report, std::uintptr_t index, int* tid, std::uint64_t* osId,
                                        int* running, const char** name, int* parentTid, void** trace,
                                        std::uintptr_t traceSize);

namespace {

struct CodeRange {
  std::uintptr_t begin = UINTPTR_MAX, end = 0;
};

// The executable's own code: every function of ours is linked into it.
CodeRange programCode() {
  CodeRange range;
  dl_iterate_phdr(
      [](dl_phdr_info* info, std::size_t, void* data) {
        auto& code = *static_cast<CodeRange*>(data);
        for (int i = 0; i < info->dlpi_phnum; ++i) {
          const ElfW(Phdr)& segment = info->dlpi_phdr[i];
          if (segment.p_type != PT_LOAD || (segment.p_flags & PF_X) == 0) continue;
          const std::uintptr_t begin = info->dlpi_addr + segment.p_vaddr;
          if (begin < code.begin) code.begin = begin;
          if (begin + segment.p_memsz > code.end) code.end = begin + segment.p_memsz;
        }
        return 1;  // the first object listed is the executable
      },
      &range);
  return range;
}

const CodeRange ourCode = programCode();

// The name Qt gives the threads of every thread pool.
constexpr std::string_view kPoolThread = "Thread (pooled)";
constexpr std::uintptr_t kDepth = 64;

bool ours(void* frame) {
  const auto pc = reinterpret_cast<std::uintptr_t>(frame);
  return pc >= ourCode.begin && pc < ourCode.end;
}

// A thread of a library's own: one of Qt's pool threads, or one a library started with no frame of
// ours on the starting stack (the web engine's). The main thread is ours.
bool libraryThread(void* report, int threads, int tid) {
  if (tid == 0) return false;
  for (int i = 0; i < threads; ++i) {
    int threadTid = 0, running = 0, parentTid = 0;
    std::uint64_t osId = 0;
    const char* name = nullptr;
    void* creation[kDepth] = {};
    __tsan_get_report_thread(report, static_cast<std::uintptr_t>(i), &threadTid, &osId, &running, &name,
                             &parentTid, creation, kDepth);
    if (threadTid != tid) continue;
    if (name != nullptr && name == kPoolThread) return true;
    for (void* frame : creation)
      if (ours(frame)) return false;
    return true;
  }
  return false;
}

// Whether the access has a frame of ours on its stack; its thread, where it has one.
bool byOurCode(void* report, int index, int* tid) {
  void* trace[kDepth] = {};
  int size = 0, write = 0, atomic = 0;
  void* address = nullptr;
  __tsan_get_report_mop(report, static_cast<std::uintptr_t>(index), tid, &address, &size, &write, &atomic,
                        trace, kDepth);
  for (void* frame : trace)
    if (ours(frame)) return true;
  return false;
}

bool madeByLibraryAlone(void* report, int threads, int index) {
  int tid = 0;
  return !byOurCode(report, index, &tid) && libraryThread(report, threads, tid);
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
  // Neither access made by our code, on any thread: Qt freeing its own thread data as the program ends,
  // against a write of a thread it started whose stack is gone. Our buffers' accesses are announced
  // from our own frames, so they never end here.
  for (int i = 0; i < mops; ++i) {
    int tid = 0;
    if (byOurCode(report, i, &tid)) return false;
  }
  return true;
}

}  // namespace __tsan
