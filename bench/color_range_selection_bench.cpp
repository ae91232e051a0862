// The brush editor's colour-range selection over the compositor benchmark's portrait (2400 x 3000):
// judged by the composite's colour (mode 2) and by the adjusted foreground colour (mode 0), at one
// thread, two, four and every core. Only the selecting pass is timed; the selection is lifted between
// passes untimed. Reports megapixels per second and the speed-up over one thread with the core count.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <stdexcept>

#include "BenchMain.h"
#include "PixelRate.h"
#include "support/CompositeFixture.h"
#include "ui/editor/BrushEditor.h"

namespace plovik {
namespace {

constexpr int kWidth = 2400, kHeight = 3000;

struct QuietHost : BrushEditorHost {
  double screenZoom() const override { return 1; }
  void redrawView() override {}
  void redrawViewRect(double, double, double, double) override {}
  void setZoomHome() override {}
  void setZoomMagnify() override {}
  void setUndoRedoEnabled(bool, bool) override {}
};

struct Fixture {
  std::unique_ptr<SystemInfo> si;
  ViewInput input;
  QuietHost host;
  BrushEditor editor{host};
  Fixture() {
    si = test::compositeComposition(kWidth, kHeight, 490, 612);
    test::placePortraitOverScene(*si, 11);
    // The composite to judge: the portrait as shot.
    PixelBuffer& combined = *si->pCombinedBitmapInfo->pBitmapData;
    const PixelBuffer& foreground = *si->pForegroundBitmapInfo->pBitmapData;
    for (int y = 0; y < kHeight; ++y) std::memcpy(combined.row(y), foreground.row(y), 4 * std::size_t(kWidth));
    editor.InitEditor(*si, input);
    si->iCurrentThreadCount = si->iNewThreadCount.load() + 1;
    if (!editor.open()) throw std::runtime_error("the editor did not open");
    // A colour from the middle of the portrait, a quarter of the range around it.
    const std::uint8_t* middle = foreground.row(kHeight / 2) + 4 * (kWidth / 2);
    GUI_BrushInfo& brush = editor.oBrushInfo[kSelectBrushSlot];
    brush.red = middle[0];
    brush.green = middle[1];
    brush.blue = middle[2];
    editor.iActiveButton = kSelectBrushSlot;
    editor.dSelectTolerance = 0.25;
  }
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

void BM_SelectColorRange(benchmark::State& state) {
  const int mode = int(state.range(0));
  const int threads = bench::threadsOf(state.range(1));
  Fixture& f = fixture();
  f.editor.DeselectColorRange();
  f.editor.iSelectionMode = mode;
  f.editor.updateSelectColor();
  double seconds = 0;
  for (auto _ : state) {
    f.editor.DeselectColorRange();
    const auto start = std::chrono::steady_clock::now();
    f.editor.selectColorRangeOn(threads);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  bench::reportPixelRate(state, mode, threads, double(kWidth) * kHeight, seconds * 1e3 / double(state.iterations()));
}

BENCHMARK(BM_SelectColorRange)->Apply([](benchmark::internal::Benchmark* b) {
  bench::threadRuns(b, "mode", {2, 0});
});

}  // namespace
}  // namespace plovik

int main(int argc, char** argv) { return plovik::bench::runBenchmarks(argc, argv); }
