// The compositor on an 8 x 10 inch green-screen portrait at 300 dpi (2400 x 3000) and on its preview
// (490 x 612), at one, two and four threads and at every core; then on a busy machine, beside 8
// processes that spin on a core each (started and ended by the benchmark), at one and four threads and
// every core. Threads that spin while they wait lose their cores to the busy processes and make more
// threads slower than one; the row team's threads sleep. Reports milliseconds per pass, megapixels per
// second and, for the runs on more than one thread, the speed-up over one thread with the core count.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <vector>

#include "BenchMain.h"
#include "PixelRate.h"
#include "engine/compositing/Combine.h"
#include "support/CompositeFixture.h"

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

// Processes that each keep a core busy while this lives, and die with the benchmark if it dies first.
class BusyProcesses {
 public:
  explicit BusyProcesses(int count) {
    const pid_t parent = getpid();
    for (int i = 0; i < count; ++i) {
      const pid_t child = fork();
      if (child == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent) _exit(0);
        // A program of its own: a child that kept this process's memory would make every page the
        // benchmark writes afterwards a copy-on-write fault, and measure that instead of the threads.
        execl("/bin/sh", "sh", "-c", "while :; do :; done", static_cast<char*>(nullptr));
        _exit(127);
      }
      if (child > 0) children_.push_back(child);
    }
  }
  ~BusyProcesses() {
    for (const pid_t child : children_) kill(child, SIGKILL);
    for (const pid_t child : children_) waitpid(child, nullptr, 0);
  }
  BusyProcesses(const BusyProcesses&) = delete;
  BusyProcesses& operator=(const BusyProcesses&) = delete;

 private:
  std::vector<pid_t> children_;
};

void BM_CombineOnABusyMachine(benchmark::State& state) {
  const BusyProcesses busy(8);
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
