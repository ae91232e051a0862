#include "BenchMain.h"
// Laying a composite out on a print template: a letter page with four 4 x 5 inch slots, filled from a
// 2400 x 3000 composite on one thread, the canvas kept from one print to the next as a printing thread
// keeps it. Touching a fresh 135 MB canvas costs far more than the slots do, so the canvas is made
// before the timing.
#include <benchmark/benchmark.h>

#include <QImage>

#include "PrintPages.h"
#include "support/TestImages.h"
#include "workflows/print/TemplateCanvas.h"

namespace {

void BM_LetterCanvasFourSlots(benchmark::State& state) {
  const plovik::PrinterPage page = plovik::bench::letterWithFourSlots();
  const QImage composite =
      plovik::testimages::scene(2400, 3000, 7).convertToFormat(QImage::Format_RGBA8888_Premultiplied);
  QImage canvas;
  plovik::drawTemplateCanvas(canvas, page, composite);
  for (auto _ : state) {
    plovik::drawTemplateCanvas(canvas, page, composite);
    benchmark::DoNotOptimize(canvas.constBits());
  }
}
BENCHMARK(BM_LetterCanvasFourSlots)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) { return plovik::bench::runBenchmarks(argc, argv); }
