// The hair colour model of an 8 x 10 inch green-screen portrait at 300 dpi (preview 490 x 612, the
// automatic hair choice: skin estimate, weights and blur, the three scans and the hair-detect bitmap),
// at one thread, two, four and every core. Reports milliseconds per call, megapixels of the preview
// per second and, for the runs on more than one thread, the speed-up over one thread with the core
// count. Last, a whole request (EffectRequest.h) with the automatic hair model on.
//
// On an 8-core machine shared with other builds (load average 5): 18.4 ms on one thread, 9.9 ms on
// four and 10.3 ms on eight. The preview is 0.3 megapixels: each pass over it takes a few hundred
// microseconds, about what waking more threads costs, and the three scans for hair run in order (a
// run's count carries from one line to the next), so five times over one thread is out of reach here.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "BenchMain.h"
#include "EffectRequest.h"
#include "PixelRate.h"
#include "engine/effects/HairModel.h"
#include "platform/RowTeam.h"
#include "support/CompositeFixture.h"

namespace plovik {
namespace {

constexpr int kWidth = 2400, kHeight = 3000, kPreviewWidth = 490, kPreviewHeight = 612;

SystemInfo& composition() {
  static const std::unique_ptr<SystemInfo> si = [] {
    auto s = test::compositeComposition(kWidth, kHeight, kPreviewWidth, kPreviewHeight);
    test::placePortraitOverScene(*s, 11);
    s->bAdvancedHairDetectionON = true;
    s->iMacroHairColor = 6;
    return s;
  }();
  return *si;
}

void BM_ComputeHairColor(benchmark::State& state) {
  SystemInfo& si = composition();
  const int threads = bench::threadsOf(state.range(1));
  const int before = rowThreads();
  setRowThreads(threads);
  double seconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    ComputeHairColor(si);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  setRowThreads(before);
  state.counters["bins"] = si.iHairColorCount;
  bench::reportPixelRate(state, 0, threads, double(kPreviewWidth) * kPreviewHeight,
                         seconds * 1e3 / double(state.iterations()));
}

void BM_RequestWithHairModel(benchmark::State& state) {
  bench::measureRequests(state, [](SystemInfo& si) {
    si.bAdvancedHairDetectionON = true;
    si.iMacroHairColor = 6;
  });
}

BENCHMARK(BM_ComputeHairColor)->Apply([](benchmark::internal::Benchmark* b) {
  bench::threadRuns(b, "case", {0});
});
BENCHMARK(BM_RequestWithHairModel)->Apply(bench::requestRuns);

}  // namespace
}  // namespace plovik

int main(int argc, char** argv) {
  // The weight blur logs each call: the log would drown the report.
  qputenv("QT_LOGGING_RULES", "*.info=false");
  return plovik::bench::runBenchmarks(argc, argv, [] { plovik::composition(); });
}
