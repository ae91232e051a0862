/*
 * Times repeated decodes of one generated picture, written once as a JPEG and once as a DNG into a
 * temporary directory. The benchmarks share those two files, and main passes on a callback that
 * builds them, so that drawing and encoding need not fall inside a timed loop. Each benchmark
 * opens its file afresh in every iteration, keeps the pixels in use so that the decode is not
 * optimized away, and then records peak memory.
 */
#include "BenchMain.h"
// Decoding a 24-megapixel photo through the source import, against the decoders alone on the same
// file: Qt's reader for the JPEG, LibRaw's own processing for the DNG.
#include <benchmark/benchmark.h>
#include <libraw/libraw.h>
#include <sys/resource.h>

#include <QGuiApplication>
#include <QImageReader>
#include <QTemporaryDir>
#include <memory>
#include <thread>

#include "model/images/ImageDecode.h"
#include "model/composition/SourceLoad.h"
#include "support/FixtureFiles.h"
#include "support/TestImages.h"

namespace {

constexpr int kWidth = 6000, kHeight = 4000;

struct Fixtures {
  // Declared before the paths because members are initialized in order and both paths are built
  // from it. The directory is deleted with this object, so the files last as long as the static in
  // fixtures().
  QTemporaryDir dir;
  std::string jpeg = dir.filePath("portrait.jpg").toStdString();
  std::string dng = dir.filePath("portrait.dng").toStdString();
  Fixtures() {
    const QImage picture = plovik::testimages::portrait(kWidth, kHeight, 1).image;
    plovik::testimages::writeImageFile(picture, QString::fromStdString(jpeg), 95);
    plovik::testimages::writeDng(picture, QString::fromStdString(dng));
  }
};

Fixtures& fixtures() {
  static Fixtures files;
  return files;
}

// On Linux ru_maxrss is in kilobytes, so 512000 is reported as 500. It is the high-water mark of
// the whole process and never falls, so a figure includes the peaks of the fixtures and of the
// benchmarks run before.
void reportPeakMemory(benchmark::State& state) {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["peak_MB"] = static_cast<double>(usage.ru_maxrss) / 1024;
}

void QtReaderAlone(benchmark::State& state) {
  for (auto _ : state) {
    QImageReader reader(QString::fromStdString(fixtures().jpeg));
    reader.setAutoTransform(false);
    QImage image = reader.read();
    benchmark::DoNotOptimize(image.constBits());
  }
  reportPeakMemory(state);
}

void JpegDecodeSource(benchmark::State& state) {
  for (auto _ : state) {
    auto result = plovik::decodeSourceFile(fixtures().jpeg);
    benchmark::DoNotOptimize(result.source->image.constBits());
  }
  reportPeakMemory(state);
}

// Decode and lay onto the canvas, upright (a plain copy) and turned a quarter (pixels moved).
void JpegLoadSource(benchmark::State& state) {
  const plovik::SourceTurn turn{static_cast<double>(state.range(0)), 0, false};
  for (auto _ : state) {
    auto load = plovik::loadSource(fixtures().jpeg, turn);
    benchmark::DoNotOptimize(load.canvas->data());
  }
  reportPeakMemory(state);
}

void LibRawAlone(benchmark::State& state) {
  for (auto _ : state) {
    auto processor = std::make_unique<LibRaw>();
    processor->open_file(fixtures().dng.c_str());
    processor->unpack();
    processor->dcraw_process();
    int code = 0;
    libraw_processed_image_t* image = processor->dcraw_make_mem_image(&code);
    benchmark::DoNotOptimize(image->data);
    // The memory image is an allocation of its own that the processor does not free; without this
    // call every iteration would leave a picture behind and raise peak_MB.
    LibRaw::dcraw_clear_mem(image);
  }
  reportPeakMemory(state);
}

void RawLoadSource(benchmark::State& state) {
  for (auto _ : state) {
    auto load = plovik::loadSource(fixtures().dng, {});
    benchmark::DoNotOptimize(load.canvas->data());
  }
  reportPeakMemory(state);
}

BENCHMARK(QtReaderAlone)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(JpegDecodeSource)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(JpegLoadSource)->Arg(0)->Arg(90)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(LibRawAlone)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(RawLoadSource)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) { return plovik::bench::runBenchmarks(argc, argv, [] { fixtures(); }); }
