// The compositor on an 8 x 10 inch green-screen portrait at 300 dpi (2400 x 3000) and on its preview
// (490 x 612), at one, two and four threads and at every core; the full pass with the main window's
// host taking its progressive redraws, at one thread and every core, quiet and beside 8 processes
// that spin on a core each (started and ended by the benchmark); then the compositor alone on that
// busy machine, at one and four threads and every core. Threads that spin while they wait lose their cores to
// the busy processes and make more threads slower than one; the row team's threads sleep. Reports
// milliseconds per pass, megapixels per second and, for the runs on more than one thread, the speed-up over
// one thread with the core count.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QCoreApplication>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "BenchMain.h"
#include "BusyProcesses.h"
#include "PixelRate.h"
#include "engine/compositing/Combine.h"
#include "platform/MainThread.h"
#include "support/CompositeFixture.h"
#include "support/RowsHost.h"
#include "ui/view/MainViewController.h"
#include "ui/view/MainWindowHost.h"

namespace plovik {
namespace {

constexpr int kWidth = 2400, kHeight = 3000, kPreviewWidth = 490, kPreviewHeight = 612;

struct Fixture {
  std::unique_ptr<SystemInfo> si;
  Fixture() {
    si = test::compositeComposition(kWidth, kHeight, kPreviewWidth, kPreviewHeight);
    si->pCombinedBitmapInfo->sliderWhiteAdjust = 40;
    test::placePortraitOverScene(*si, 11);
  }
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

// The runs of a case: the full resolution or the preview, at a thread count. caseKey tells cases apart
// for the speed-up over one thread.
void runCombine(benchmark::State& state, int caseKey) {
  const auto resolution = Resolution(state.range(0));
  const int threads = bench::threadsOf(state.range(1));
  SystemInfo& si = *fixture().si;
  PassContext context{si};
  CombineOptions options;
  options.threads = threads;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) Combine(context, resolution, options);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  const bool full = resolution == Resolution::Full;
  const double pixels = full ? double(kWidth) * kHeight : double(kPreviewWidth) * kPreviewHeight;
  bench::reportPixelRate(state, caseKey, threads, pixels, seconds * 1e3 / double(state.iterations()));
}

void BM_Combine(benchmark::State& state) { runCombine(state, int(state.range(0))); }

BENCHMARK(BM_Combine)->Apply([](benchmark::internal::Benchmark* b) { bench::threadRuns(b, "full", {1, 0}); });

// The main window's host, timed where the end of a pass's rows loop waits for it: the main thread's copy
// of a written row is all it can wait for there.
class TimedHost final : public test::RowsHost {
 public:
  using RowsHost::RowsHost;
  void writtenRowsEnded() override {
    const auto start = std::chrono::steady_clock::now();
    inner_.writtenRowsEnded();
    endWait += std::chrono::steady_clock::now() - start;
  }

  std::chrono::steady_clock::duration endWait{};  // on the worker's thread
};

// Page faults this thread has taken so far.
long threadPageFaults() {
  rusage usage{};
  getrusage(RUSAGE_THREAD, &usage);
  return usage.ru_minflt + usage.ru_majflt;
}

// The full pass with the main window's host, which the pass asks for a redraw at every tenth of the
// rows, on a thread that lives through the runs as the worker does, while this thread takes the frames
// as the application's main thread does. Compare with BM_Combine's full rows. Also reports the page
// faults this (main) thread takes a pass, which fresh full-size buffers would make in thousands, and
// how long the end of a pass's rows loop waits for the host.
void runCombineWithHost(benchmark::State& state, int caseKey) {
  const int threads = bench::threadsOf(state.range(0));
  SystemInfo& si = *fixture().si;
  MainViewController window;
  MainWindowHost windowHost(si, window);
  TimedHost host(windowHost);
  std::mutex mutex;
  std::condition_variable asked;
  int requested = 0, finished = 0;
  bool quit = false;
  std::thread worker([&] {
    PassContext context{si, &host};
    CombineOptions options;
    options.threads = threads;
    std::unique_lock lock(mutex);
    for (;;) {
      asked.wait(lock, [&] { return quit || requested > finished; });
      if (quit) return;
      lock.unlock();
      Combine(context, Resolution::Full, options);
      lock.lock();
      ++finished;
      // Wakes this thread's event loop.
      postToMain([] {});
    }
  });
  const auto done = [&] {
    std::lock_guard lock(mutex);
    return finished == requested;
  };
  const auto pass = [&] {
    {
      std::lock_guard lock(mutex);
      ++requested;
    }
    asked.notify_one();
    while (!done()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  };
  // One pass first: the buffers the rows are copied into are made once, not in every pass.
  pass();
  host.endWait = {};
  const long faultsBefore = threadPageFaults();
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) pass();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const long faults = threadPageFaults() - faultsBefore;
  {
    std::lock_guard lock(mutex);
    quit = true;
  }
  asked.notify_one();
  worker.join();
  QCoreApplication::processEvents();
  const double passes = double(state.iterations());
  bench::reportPixelRate(state, caseKey, threads, double(kWidth) * kHeight, seconds * 1e3 / passes);
  state.counters["main_faults/pass"] = double(faults) / passes;
  state.counters["end_wait_ms/pass"] =
      std::chrono::duration<double, std::milli>(host.endWait).count() / passes;
}

void BM_CombineWithHost(benchmark::State& state) { runCombineWithHost(state, 4); }

BENCHMARK(BM_CombineWithHost)->Apply([](benchmark::internal::Benchmark* b) {
  b->ArgName("threads")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
});

// The same beside 8 processes that spin on a core each: compare with BM_CombineOnABusyMachine's full
// rows.
void BM_CombineWithHostOnABusyMachine(benchmark::State& state) {
  const bench::BusyProcesses busy(8);
  runCombineWithHost(state, 5);
}

BENCHMARK(BM_CombineWithHostOnABusyMachine)->Apply([](benchmark::internal::Benchmark* b) {
  b->ArgName("threads")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
});

void BM_CombineOnABusyMachine(benchmark::State& state) {
  const bench::BusyProcesses busy(8);
  runCombine(state, 2 + int(state.range(0)));
}

BENCHMARK(BM_CombineOnABusyMachine)->Apply([](benchmark::internal::Benchmark* b) {
  b->ArgNames({"full", "threads"});
  for (std::int64_t full : {0, 1})
    for (std::int64_t threads : {1, 4, 0}) b->Args({full, threads});
  b->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
});

}  // namespace
}  // namespace plovik

int main(int argc, char** argv) { return plovik::bench::runBenchmarks(argc, argv); }
