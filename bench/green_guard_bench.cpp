// The green guard and edge blending on an 8 x 10 inch green-screen portrait at 300 dpi (2400 x 3000),
// at one, two and four threads and at every core: the compositor without a protection map (mode 0),
// with the subject map (1) and with the shirt map (2), the map alone, and edge blending. Reports
// milliseconds per run, megapixels per second, the speed-up over one thread, and for modes 1 and 2 what
// the map adds to the compositor's time at the same thread count ("added", 0.25 = a quarter more).
#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <memory>

#include "BenchMain.h"
#include "PixelRate.h"
#include "engine/compositing/Combine.h"
#include "engine/effects/EdgeBlending.h"
#include "engine/effects/ProtectionMap.h"
#include "support/CompositeFixture.h"

namespace plovik {
namespace {

constexpr int kWidth = 2400, kHeight = 3000;
constexpr double kPixels = double(kWidth) * kHeight;

// Keys of the cases in the speed-up table that the runs share.
constexpr int kCombineKey = 0, kMapKey = 10, kEdgesKey = 20;

// The portrait over a scene, composited without a map so that the matte holds its seams.
struct Fixture {
  std::unique_ptr<SystemInfo> si;
  Fixture() {
    si = test::compositeComposition(kWidth, kHeight, kWidth / 5, kHeight / 5);
    si->pCombinedBitmapInfo->sliderWhiteAdjust = 40;
    si->iOutputImageDPI = 300;
    si->iBlendEdges = 20;
    test::placePortraitOverScene(*si, 11);
    recomposite();
  }
  void recomposite() {
    si->iGreenProtectMode = 0;
    PassContext context{*si};
    Combine(context, Resolution::Full);
  }
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

template <class Run>
double millisecondsPerRun(benchmark::State& state, const Run& run) {
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) run();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return seconds * 1e3 / double(state.iterations());
}

void BM_Combine(benchmark::State& state) {
  const int mode = int(state.range(0)), threads = bench::threadsOf(state.range(1));
  SystemInfo& si = *fixture().si;
  si.iGreenProtectMode = mode;
  PassContext context{si};
  CombineOptions options;
  options.threads = threads;
  options.hooks.protectionMap = [threads](PassContext& c, const PixelBuffer& fg, int w, int h) {
    return buildProtectionMap(c, fg, w, h, threads);
  };
  const double ms = millisecondsPerRun(state, [&] { Combine(context, Resolution::Full, options); });
  bench::reportPixelRate(state, kCombineKey + mode, threads, kPixels, ms);
  // The compositor's time without a map, by thread count.
  static std::map<int, double> plainMs;
  if (mode == 0) plainMs[threads] = ms;
  if (mode != 0 && plainMs.count(threads) != 0) state.counters["added"] = ms / plainMs[threads] - 1;
  si.iGreenProtectMode = 0;
}

void BM_ProtectionMap(benchmark::State& state) {
  const int mode = int(state.range(0)), threads = bench::threadsOf(state.range(1));
  SystemInfo& si = *fixture().si;
  si.iGreenProtectMode = mode;
  PassContext context{si};
  const PixelBuffer& fg = *si.pForegroundBitmapInfo->pBitmapData;
  const double ms = millisecondsPerRun(
      state, [&] { benchmark::DoNotOptimize(buildProtectionMap(context, fg, kWidth, kHeight, threads)); });
  bench::reportPixelRate(state, kMapKey + mode, threads, kPixels, ms);
  si.iGreenProtectMode = 0;
}

void BM_SmoothHiResEdges(benchmark::State& state) {
  const int threads = bench::threadsOf(state.range(1));
  // The seams of the compositor without a map, whatever ran before.
  static const bool plainMatte = (fixture().recomposite(), true);
  benchmark::DoNotOptimize(plainMatte);
  SystemInfo& si = *fixture().si;
  const double ms = millisecondsPerRun(state, [&] { SmoothHiResEdges(si, threads); });
  bench::reportPixelRate(state, kEdgesKey, threads, kPixels, ms);
}

BENCHMARK(BM_Combine)->Apply([](benchmark::internal::Benchmark* b) {
  bench::threadRuns(b, "mode", {0, 1, 2});
});
BENCHMARK(BM_ProtectionMap)->Apply([](benchmark::internal::Benchmark* b) {
  bench::threadRuns(b, "mode", {1, 2});
});
BENCHMARK(BM_SmoothHiResEdges)->Apply([](benchmark::internal::Benchmark* b) {
  bench::threadRuns(b, "blendEdges", {20});
});

}  // namespace
}  // namespace plovik

int main(int argc, char** argv) {
  return plovik::bench::runBenchmarks(argc, argv, [] { plovik::fixture(); });
}
