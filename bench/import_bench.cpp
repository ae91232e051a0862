#include "BenchMain.h"
// Importing a photo into an 8 x 10 inch, 300 dpi composition (decode, turn onto the source canvas,
// draw into the preview and the full-resolution buffer) against the decoder alone on the same file:
// a 24-megapixel JPEG through Qt's reader and a 12-megapixel DNG through LibRaw's own processing.
#include <benchmark/benchmark.h>
#include <libraw/libraw.h>
#include <sys/resource.h>

#include <QCoreApplication>
#include <QImageReader>
#include <QTemporaryDir>
#include <memory>
#include <thread>

#include "model/composition/SystemInfo.h"
#include "support/FixtureFiles.h"
#include "support/SizedComposition.h"
#include "support/TempHome.h"
#include "support/TestImages.h"

namespace plovik {

struct Files {
  QTemporaryDir dir;
  std::string jpeg, raw;
};

const Files& files() {
  static const Files* made = [] {
    auto* f = new Files;
    f->jpeg = f->dir.filePath("portrait.jpg").toStdString();
    f->raw = f->dir.filePath("portrait.dng").toStdString();
    testimages::writeImageFile(testimages::portrait(6000, 4000, 7).image, QString::fromStdString(f->jpeg),
                               92);
    testimages::writeDng(testimages::portrait(4240, 2832, 7).image, QString::fromStdString(f->raw));
    return f;
  }();
  return *made;
}

void reportMemory(benchmark::State& state) {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["peak_MB"] = static_cast<double>(usage.ru_maxrss) / 1024;
  state.counters["nproc"] = std::thread::hardware_concurrency();
}

void BM_QtReaderAlone(benchmark::State& state) {
  QImageReader::setAllocationLimit(1024);
  for (auto _ : state) {
    QImageReader reader(QString::fromStdString(files().jpeg));
    reader.setAutoTransform(false);
    QImage image = reader.read();
    benchmark::DoNotOptimize(image.constBits());
  }
  reportMemory(state);
}

void BM_LibRawAlone(benchmark::State& state) {
  for (auto _ : state) {
    auto processor = std::make_unique<LibRaw>();
    auto& params = processor->imgdata.params;
    params.use_camera_wb = 1;
    params.output_color = 2;
    params.output_tiff = 1;
    params.user_qual = 0;
    params.no_auto_bright = 1;
    int code = processor->open_file(files().raw.c_str());
    if (code == LIBRAW_SUCCESS) code = processor->unpack();
    if (code == LIBRAW_SUCCESS) code = processor->dcraw_process();
    libraw_processed_image_t* image =
        code == LIBRAW_SUCCESS ? processor->dcraw_make_mem_image(&code) : nullptr;
    if (!image) state.SkipWithError("LibRaw could not develop the file");
    benchmark::DoNotOptimize(image);
    LibRaw::dcraw_clear_mem(image);
  }
  reportMemory(state);
}

// Decodes the file into the foreground and draws it into both of its buffers.
void importInto8x10(benchmark::State& state, const std::string& path) {
  auto si = test::sizedComposition(8, 10, 300);
  BitmapInfo& layer = *si->pForegroundBitmapInfo;
  layer.setSourceImageFullPath(path);
  for (auto _ : state) {
    if (!si->ChangeOrgBitmap(layer)) state.SkipWithError("the file did not decode");
    si->ChangeBitmapScale(layer);
    benchmark::DoNotOptimize(layer.pBitmapData->data());
  }
  reportMemory(state);
}

void BM_ImportJpeg(benchmark::State& state) { importInto8x10(state, files().jpeg); }
void BM_ImportRaw(benchmark::State& state) { importInto8x10(state, files().raw); }

BENCHMARK(BM_QtReaderAlone)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(BM_ImportJpeg)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(BM_LibRawAlone)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(BM_ImportRaw)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

}  // namespace plovik

int main(int argc, char** argv) {
  plovik::test::TempHome home;
  // The files are written before any timing; peak_MB is the process's peak so far, so the decoders
  // alone run first.
  return plovik::bench::runBenchmarks(argc, argv, [] { plovik::files(); });
}
