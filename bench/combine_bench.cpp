// The compositor on an 8 x 10 inch green-screen portrait at 300 dpi (2400 x 3000) and on its preview
// (490 x 612), at one thread and at every core. Reports milliseconds per pass, megapixels per second
// and, for the all-core runs, the speed-up over one thread with the core count.
#include <benchmark/benchmark.h>
#include <omp.h>

#include <chrono>
#include <map>
#include <memory>

#include "engine/Combine.h"
#include "support/CompositeFixture.h"
#include "support/TestImages.h"

namespace plovik {
namespace {

constexpr int kWidth = 2400, kHeight = 3000, kPreviewWidth = 490, kPreviewHeight = 612;

struct Fixture {
  std::unique_ptr<SystemInfo> si;
  Fixture() {
    si = test::compositeComposition(kWidth, kHeight, kPreviewWidth, kPreviewHeight);
    si->pCombinedBitmapInfo->sliderWhiteAdjust = 40;
    const testimages::Portrait p = testimages::portrait(kWidth, kHeight, 11);
    const QImage scene = testimages::scene(kWidth, kHeight, 11);
    test::setBackdropFromMask(*si, p.image, p.mask);
    test::fillBuffer(*si->pForegroundBitmapInfo->pBitmapData, p.image);
    test::fillBuffer(*si->pBackgroundBitmapInfo->pBitmapData, scene);
    test::fillBuffer(*si->pForegroundBitmapInfo->pBitmapDataLowRes, p.image);
    test::fillBuffer(*si->pBackgroundBitmapInfo->pBitmapDataLowRes, scene);
  }
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

// Milliseconds of the one-thread run of each resolution, for the speed-up of the all-core run.
std::map<bool, double>& oneThreadMs() {
  static std::map<bool, double> ms;
  return ms;
}

void BM_Combine(benchmark::State& state) {
  const auto resolution = Resolution(state.range(0));
  const int threads = state.range(1) == 0 ? omp_get_num_procs() : int(state.range(1));
  SystemInfo& si = *fixture().si;
  PassContext context{si};
  CombineOptions options;
  options.threads = threads;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) Combine(context, resolution, options);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  const double ms = seconds * 1e3 / double(state.iterations());
  const bool full = resolution == Resolution::Full;
  const double pixels = full ? double(kWidth) * kHeight : double(kPreviewWidth) * kPreviewHeight;
  state.counters["ms"] = ms;
  state.counters["MP/s"] = pixels / 1e3 / ms;
  state.counters["threads"] = threads;
  state.counters["nproc"] = omp_get_num_procs();
  if (threads == 1) oneThreadMs()[full] = ms;
  if (threads > 1 && oneThreadMs().count(full) != 0) state.counters["speed-up"] = oneThreadMs()[full] / ms;
}

BENCHMARK(BM_Combine)
    ->ArgNames({"full", "threads"})
    ->Args({1, 1})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({0, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(1.0);

}  // namespace
}  // namespace plovik

BENCHMARK_MAIN();
