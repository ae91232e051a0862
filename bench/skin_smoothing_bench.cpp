// Skin smoothing of the composite of an 8 x 10 inch green-screen portrait at 300 dpi (2400 x 3000,
// preview 490 x 612) over a scene: blur size 100 (radius 37), makeup 30, noise off and on, at one
// thread, two, four and every core. Reports milliseconds per call, megapixels per second and, for the
// runs on more than one thread, the speed-up over one thread with the core count. Every call starts
// from the same composite. Then a whole request with the smoothing on, on the worker's row team.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

#include "BenchMain.h"
#include "PixelRate.h"
#include "EffectRequest.h"
#include "engine/LayerBuffers.h"
#include "engine/effects/SkinSmoothing.h"
#include "platform/RowTeam.h"
#include "support/CombinedPortrait.h"

namespace plovik {
namespace {

constexpr int kWidth = 2400, kHeight = 3000, kPreviewWidth = 490, kPreviewHeight = 612;

struct Fixture {
  std::unique_ptr<SystemInfo> si;
  std::vector<std::uint8_t> composite;
  Fixture()
      : si(test::compositeComposition(kWidth, kHeight, kPreviewWidth, kPreviewHeight)),
        composite(test::combinePortraitOverScene(*si, 11, 300)) {
    smoothingOn(*si);
  }

  static void smoothingOn(SystemInfo& si) {
    si.iColorDelta = 100, si.iNumberOfSamples = 80, si.iRedRequired = 20, si.iMakeup = 30;
    si.bComputeSkinColor = true;
  }
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

void BM_SoftenMac(benchmark::State& state) {
  Fixture& f = fixture();
  SystemInfo& si = *f.si;
  si.iSmoothNoise = int(state.range(0));
  const int threads = bench::threadsOf(state.range(1));
  const int before = rowThreads();
  setRowThreads(threads);
  PixelBuffer& target = *si.pCombinedBitmapInfo->pBitmapData;
  double seconds = 0;
  for (auto _ : state) {
    std::memcpy(target.data(), f.composite.data(), f.composite.size());
    const auto start = std::chrono::steady_clock::now();
    SoftenMac(si, si.pForegroundBitmapInfo->pBitmapData->data(), si.pForegroundBitmapInfo->pBitmapDataLowRes->data(),
              target.data(), 1);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  setRowThreads(before);
  bench::reportPixelRate(state, int(state.range(0)), threads, double(kWidth) * kHeight,
                         seconds * 1e3 / double(state.iterations()));
}

BENCHMARK(BM_SoftenMac)->Apply([](benchmark::internal::Benchmark* b) { bench::threadRuns(b, "noise", {0, 1}); });

void BM_SoftenMacRequest(benchmark::State& state) {
  bench::timeRequests(state, 1, [](SystemInfo& si) {
    si.iSmoothMode = 1;
    Fixture::smoothingOn(si);
  });
}

BENCHMARK(BM_SoftenMacRequest)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

}  // namespace
}  // namespace plovik

int main(int argc, char** argv) {
  // The weight blur logs each call, and the estimate writes a line: the log would drown the report.
  qputenv("QT_LOGGING_RULES", "*.info=false");
  return plovik::bench::runBenchmarks(argc, argv, [] { plovik::fixture(); });
}
