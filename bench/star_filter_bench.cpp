// The star filter on the full-resolution composite of an 8 x 10 inch scene at 300 dpi (2400 x 3000)
// with 50 small white lights: threshold 200, rays of size 100, 8 points, the mask blur included; at
// one thread, two, four and every core. Reports milliseconds per call, megapixels per second and, for
// the runs on more than one thread, the speed-up over one thread with the core count. Every call starts
// from the same picture. Last, a whole request (EffectRequest.h) with the same star filter on.
//
// Runs on an 8-core machine shared with other builds (load average 4 to 5.5), beside the filter as it
// was before in the same run: 80-84 ms on one thread and 27-31 ms on eight (before: 100-177 and 44-46
// ms). Drawing the stars is over a third of the one-thread time and most of the eight-thread time: each
// band of 64 rows draws every star that reaches it, and a star of this scene reaches three or four
// bands, so the bands' work does not shrink with more of them.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <random>
#include <vector>

#include "BenchMain.h"
#include "EffectRequest.h"
#include "PixelRate.h"
#include "engine/effects/StarFilter.h"
#include "platform/RowTeam.h"
#include "support/CompositeFixture.h"
#include "support/TestImages.h"

namespace plovik {
namespace {

constexpr int kWidth = 2400, kHeight = 3000, kDpi = 300, kLights = 50, kLightSide = 12;

const std::vector<std::uint8_t>& scene() {
  static const std::vector<std::uint8_t> pixels = [] {
    const QImage image = testimages::scene(kWidth, kHeight, 7).convertToFormat(QImage::Format_RGBA8888);
    std::vector<std::uint8_t> bytes(std::size_t(kWidth) * kHeight * 4);
    for (int y = 0; y < kHeight; ++y)
      std::memcpy(bytes.data() + std::size_t(y) * kWidth * 4, image.constScanLine(y),
                  std::size_t(kWidth) * 4);
    std::mt19937 random(5);
    for (int n = 0; n < kLights; ++n) {
      const int x0 = int(random() % (kWidth - kLightSide)), y0 = int(random() % (kHeight - kLightSide));
      for (int y = y0; y < y0 + kLightSide; ++y)
        std::memset(bytes.data() + (std::size_t(y) * kWidth + std::size_t(x0)) * 4, 255,
                    std::size_t(kLightSide) * 4);
    }
    return bytes;
  }();
  return pixels;
}

void BM_StarFilter(benchmark::State& state) {
  StarSettings settings;
  settings.threshold = 200, settings.maxArea = 10, settings.width = 50, settings.size = 100;
  settings.points = 8, settings.angle = 0;
  const int threads = bench::threadsOf(state.range(1));
  const int before = rowThreads();
  setRowThreads(threads);
  std::vector<std::uint8_t> pixels;
  double seconds = 0;
  for (auto _ : state) {
    pixels = scene();
    const auto start = std::chrono::steady_clock::now();
    starFilter(settings, pixels.data(), kWidth, kHeight, kDpi);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  setRowThreads(before);
  bench::reportPixelRate(state, 0, threads, double(kWidth) * kHeight,
                         seconds * 1e3 / double(state.iterations()));
}

void BM_RequestWithStarFilter(benchmark::State& state) {
  bench::measureRequests(state, [](SystemInfo& si) {
    si.bStarFilerTurnOn = true;
    si.iStarFilterBrightLightThreshold = 200, si.iStarFilterMaxArea = 10, si.iStarFilterWidth = 50;
    si.iStarFilterSize = 100, si.iStarFilterNumberOfPoints = 8, si.iStarFilterStartingAngle = 0;
  });
}

BENCHMARK(BM_StarFilter)->Apply([](benchmark::internal::Benchmark* b) { bench::threadRuns(b, "case", {0}); });
BENCHMARK(BM_RequestWithStarFilter)->Apply(bench::requestRuns);

}  // namespace
}  // namespace plovik

int main(int argc, char** argv) {
  return plovik::bench::runBenchmarks(argc, argv, [] { plovik::scene(); });
}
