// The compositor on an 8 x 10 inch green-screen portrait at 300 dpi (2400 x 3000) and on its preview
// (490 x 612), at one, two and four threads and at every core. Reports milliseconds per pass, megapixels
// per second and, for the runs on more than one thread, the speed-up over one thread with the core count.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "BenchMain.h"
#include "PixelRate.h"
#include "engine/Combine.h"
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

void BM_Combine(benchmark::State& state) {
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
  bench::reportPixelRate(state, full, threads, pixels, seconds * 1e3 / double(state.iterations()));
}

BENCHMARK(BM_Combine)->Apply([](benchmark::internal::Benchmark* b) { bench::threadRuns(b, "full", {1, 0}); });

}  // namespace
}  // namespace plovik

int main(int argc, char** argv) { return plovik::bench::runBenchmarks(argc, argv); }
