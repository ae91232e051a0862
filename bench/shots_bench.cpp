#include "BenchMain.h"
// The shot strip and batch printing with large camera files: a window change of the strip over five
// 6000 x 4000 JPEGs (full decodes for reference, slot-size decodes on one thread, and the strip's own
// parallel slot-size decodes with nothing cached), and batch printing a 24 MP photo on a letter page
// with four slots, from a new file in the watched folder to the printer, the settle wait injected away
// and the page handed to a sink that takes it without printing.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "PrintPages.h"
#include "model/settings/PLVInfo.h"
#include "model/composition/SystemInfo.h"
#include "support/TestImages.h"
#include "workflows/event/ShotThumbnails.h"
#include "workflows/print/BatchPrint.h"
#include "workflows/print/GlobalPrintInfo.h"
#include "workflows/print/TemplatePrint.h"

namespace {

std::unique_ptr<QTemporaryDir> files;
std::vector<std::string> photos;

void makePhotos() {
  files = std::make_unique<QTemporaryDir>();
  for (int i = 0; i < 5; ++i) {
    const std::string path = files->filePath(QString("shot%1.jpg").arg(i)).toStdString();
    plovik::testimages::scene(6000, 4000, static_cast<std::uint32_t>(11 + i))
        .convertToFormat(QImage::Format_RGB32)
        .save(QString::fromStdString(path), "JPEG", 92);
    photos.push_back(path);
  }
}

void BM_FiveFullDecodes(benchmark::State& state) {
  for (auto _ : state)
    for (const std::string& path : photos) benchmark::DoNotOptimize(QImage(QString::fromStdString(path)).constBits());
}
BENCHMARK(BM_FiveFullDecodes)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FiveSlotSizeDecodesOneThread(benchmark::State& state) {
  for (auto _ : state)
    for (const std::string& path : photos)
      benchmark::DoNotOptimize(plovik::decodeShotThumbnail(path, plovik::kShotThumbnailSize).constBits());
}
BENCHMARK(BM_FiveSlotSizeDecodesOneThread)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_StripWindowChange(benchmark::State& state) {
  for (auto _ : state) {
    plovik::ShotThumbnails thumbnails;  // nothing cached: every slot shows a new photo
    benchmark::DoNotOptimize(thumbnails.get(photos).front().constBits());
  }
}
BENCHMARK(BM_StripWindowChange)->Unit(benchmark::kMillisecond)->UseRealTime();

// Takes each page without printing it and tells the waiting benchmark.
class TakingSink final : public plovik::PrintSink {
 public:
  bool printPage(const QImage& canvas, const plovik::PrintPage&) override {
    benchmark::DoNotOptimize(canvas.constBits());
    std::lock_guard lock(mutex);
    ++pages;
    taken.notify_all();
    return true;
  }
  std::mutex mutex;
  std::condition_variable taken;
  int pages = 0;
};

// The part of a batch print that decodes the photo: whole, and at the size the slots draw it.
void BM_PrintDecodeWhole(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(plovik::decodePrintPicture(photos.front()).constBits());
}
BENCHMARK(BM_PrintDecodeWhole)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PrintDecodeForSlots(benchmark::State& state) {
  const plovik::PrinterPage page = plovik::bench::letterWithFourSlots();
  for (auto _ : state) benchmark::DoNotOptimize(plovik::decodePrintPicture(photos.front(), page).constBits());
}
BENCHMARK(BM_PrintDecodeForSlots)->Unit(benchmark::kMillisecond)->UseRealTime();

// A watching printer, already running, sees a new photo appear (moved in whole) and hands its page to
// the sink. The looks at the folder come every 5 ms here instead of every half second, which would
// add up to half a second of waiting to each photo.
void BM_BatchPrintNewPhoto(benchmark::State& state) {
  plovik::SystemInfo composition;
  composition.oPrinterPages[0] = plovik::bench::letterWithFourSlots();
  composition.iPrinterPageCount = 1;
  composition.iEventPrintCount = 1;
  plovik::PLVInfo& settings = *composition.oPLVInfo;
  settings.sSelectedBatchPrinterTemplate = composition.oPrinterPages[0].sPageTitle;
  QTemporaryDir folder, staging;
  settings.sBatchPrintFolder = folder.path().toStdString();
  plovik::globalPrintInfo().setPaper({612, 792});
  TakingSink sink;
  plovik::BatchPrinter printer(composition, sink, [] { return std::vector<std::string>{"Bench"}; });
  printer.setSettleWait([] {}, [] { return std::filesystem::file_time_type::clock::now() + std::chrono::hours(1); });
  printer.setWatch(true);
  printer.setWatchInterval(std::chrono::milliseconds(5));
  printer.start();
  int photo = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const std::string name = "new" + std::to_string(photo++) + ".jpg";
    const std::string staged = staging.filePath(QString::fromStdString(name)).toStdString();
    std::filesystem::copy_file(photos.front(), staged);
    state.ResumeTiming();
    std::filesystem::rename(staged, folder.filePath(QString::fromStdString(name)).toStdString());
    std::unique_lock lock(sink.mutex);
    sink.taken.wait(lock, [&] { return sink.pages == photo; });
  }
  printer.stop();
  printer.join();
}
BENCHMARK(BM_BatchPrintNewPhoto)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace

int main(int argc, char** argv) { return plovik::bench::runBenchmarks(argc, argv, makePhotos); }
