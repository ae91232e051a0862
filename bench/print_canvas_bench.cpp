#include "BenchMain.h"
// Laying a composite out on a print template: a letter page with four 4 x 5 inch slots, filled from a
// 2400 x 3000 composite on one thread, the canvas kept from one print to the next as a printing thread
// keeps it. Touching a fresh 135 MB canvas costs far more than the slots do, so the canvas is made
// before the timing.
#include <benchmark/benchmark.h>

#include <QImage>

#include "support/TestImages.h"
#include "workflows/print/TemplateCanvas.h"

namespace {

plovik::PrinterPage letterWithFourSlots() {
  plovik::PrinterPage page;
  page.sPageTitle = "Letter 4 x 4x5";
  page.iPageWidth = 850;
  page.iPageHeight = 1100;
  for (const auto& [x, y] :
       {std::pair{25, 25}, std::pair{425, 25}, std::pair{25, 575}, std::pair{425, 575}}) {
    plovik::PrinterPageImage& slot =
        page.oPrinterPageImages[static_cast<std::size_t>(page.iPrinterPageImageCount++)];
    slot.iX = x;
    slot.iY = y;
    slot.iWidth = 400;
    slot.iHeight = 500;
  }
  return page;
}

void BM_LetterCanvasFourSlots(benchmark::State& state) {
  const plovik::PrinterPage page = letterWithFourSlots();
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
