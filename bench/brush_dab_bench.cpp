// The brush editor's dab on the compositing benchmark's 8 x 10 inch green-screen portrait at 300 dpi
// (2400 x 3000) composited over a scene: one dab of radius 200 output pixels per brush, centred where
// the subject begins on row 2300 (its edge), at one thread and at every core. Reports disc pixels a
// second (MP/s), milliseconds per dab, the thread and core counts and the speed-up over one thread.
// The blur and smooth brushes run at reach 10. Repeating a dab at the same strength does the same work
// every time, so every iteration repeats the first.
//
// Also the rebuild of the whole composite from the snapshot after an undo or redo (MP/s of the output).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "BenchMain.h"
#include "PixelRate.h"
#include "engine/compositing/Combine.h"
#include "engine/brushes/BrushDab.h"
#include "support/CompositeFixture.h"
#include "support/TestImages.h"

namespace plovik {
namespace {

constexpr int kWidth = 2400, kHeight = 3000, kRadius = 200, kSeed = 11;
constexpr int kCentreY = 2300;

struct Fixture {
  std::unique_ptr<SystemInfo> si;
  std::vector<PLVPixel> snapshot;
  std::vector<std::uint8_t> flags, mask;
  KeyerBinding keyer;
  int centreX = kWidth / 2;

  Fixture() {
    si = test::compositeComposition(kWidth, kHeight, 490, 612);
    test::placePortraitOverScene(*si, kSeed);
    // The dab's centre: where the subject begins on its row, from the left.
    const QImage subject = testimages::portrait(kWidth, kHeight, kSeed).mask;
    for (int x = 0; x < kWidth; ++x)
      if (subject.constScanLine(kCentreY)[x] > 127) {
        centreX = x;
        break;
      }
    PassContext context{*si};
    Combine(context, Resolution::Full);
    snapshot.resize(std::size_t(kWidth) * kHeight);
    flags.assign(kHeight, kRowWritten);
    mask.assign(std::size_t(kWidth) * kHeight, 1);
    refreshSnapshot(canvas());
    keyer = bindKeyer(*si, si->pForegroundBitmapInfo->pBitmapData, si->pBackgroundBitmapInfo->pBitmapData,
                      KeyerUser::Editor);
  }
  BrushCanvas canvas() {
    return {si->pCombinedBitmapInfo->pBitmapData.get(),
            si->pBackgroundBitmapInfo->pBitmapData.get(),
            si->pForegroundBitmapInfo->pBitmapData.get(),
            snapshot.data(),
            flags.data(),
            mask.data(),
            kWidth,
            kHeight,
            false,
            false};
  }
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

double discPixels() {
  double n = 0;
  for (int i = -kRadius; i <= kRadius; ++i)
    n += 2 * int(std::sqrt(double((kRadius + i) * (kRadius - i)))) + 1;
  return n;
}

void BM_BrushDab(benchmark::State& state) {
  const int slot = int(state.range(0));
  const int threads = bench::threadsOf(state.range(1));
  Fixture& f = fixture();
  BrushSettings brush;
  brush.slot = slot;
  brush.red = 120, brush.green = 80, brush.blue = 60;
  brush.slider = slot == kBlur || slot == kSmooth ? 1.0 : 0.5;
  brush.hardness = 0.5;
  brush.transparency = 1;
  brush.radius = kRadius;
  CopyAnchor anchor{double(f.centreX + 300), kCentreY - 300, 0, 0, true, false};
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) brushDab(f.canvas(), f.keyer, brush, f.centreX, kCentreY, anchor, threads);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  bench::reportPixelRate(state, slot, threads, discPixels(), seconds * 1e3 / double(state.iterations()));
}

void BM_Rebuild(benchmark::State& state) {
  const int threads = bench::threadsOf(state.range(0));
  Fixture& f = fixture();
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) rebuildFromSnapshot(f.canvas(), threads);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  bench::reportPixelRate(state, 100, threads, double(kWidth) * kHeight,
                         seconds * 1e3 / double(state.iterations()));
}

BENCHMARK(BM_BrushDab)->Apply([](benchmark::internal::Benchmark* b) {
  b->ArgNames({"slot", "threads"});
  for (int slot : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 14, 15, 16})
    for (int threads : {1, 0}) b->Args({slot, threads});
  b->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(0.5);
});
BENCHMARK(BM_Rebuild)
    ->Args({1})
    ->Args({0})
    ->ArgNames({"threads"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace plovik

int main(int argc, char** argv) { return plovik::bench::runBenchmarks(argc, argv); }
