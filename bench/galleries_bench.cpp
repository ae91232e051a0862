#include "BenchMain.h"
// Galleries through the real worker and engine on an 8 x 10 inch portrait at 300 dpi (2400 x 3000,
// preview 490 x 612) over 12 backgrounds of 3000 x 2000: milliseconds a picture for the background
// gallery and the adjustment gallery, each beside what the same pictures cost without a gallery (a
// preview pass after each background's load, or after each preset): the difference is what a gallery
// step adds (saving the preview, the page). A run is timed until its page is shown; the pass that
// brings the composition back follows outside the time. The worker idles as long as the application's.
//
// And photo sorting: 200 JPEGs of 6000 x 4000 classified from their headers on one thread (photos a
// second), and the whole sort beside cp copying the same files.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "engine/passes/EngineOperations.h"
#include "engine/passes/RenderPasses.h"
#include "engine/passes/Worker.h"
#include "support/FixtureFiles.h"
#include "support/SizedComposition.h"
#include "support/TempHome.h"
#include "support/TestImages.h"
#include "workflows/galleries/GalleryRun.h"
#include "workflows/folders/NextFileInFolder.h"
#include "workflows/galleries/PhotoSort.h"

namespace fs = std::filesystem;

namespace plovik {
namespace {

constexpr int kBackgrounds = 12;

using Clock = std::chrono::steady_clock;
double msSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

struct GalleryFixture {
  test::TempHome home;
  fs::path pick = home.root() / "pick";
  std::unique_ptr<SystemInfo> si = test::sizedComposition(8, 10, 300);
  ViewInput view;
  EngineOperations operations;
  RenderPasses stages{operations};
  IdleSteps idleSteps;
  std::unique_ptr<GalleryRun> run;
  std::unique_ptr<Worker> worker;
  int viewerRequests = 0;

  GalleryFixture() {
    fs::create_directories(pick);
    const fs::path foreground = home.root() / "portrait.jpg";
    testimages::writeImageFile(testimages::portrait(2400, 3000, 11).image,
                               QString::fromStdString(foreground.string()));
    for (int i = 0; i < kBackgrounds; ++i)
      testimages::writeImageFile(
          testimages::scene(3000, 2000, 300 + i),
          QString::fromStdString((pick / ("scene" + std::to_string(i) + ".jpg")).string()));
    si->oPLVInfo->sPickDirectory = pick.string();
    si->pForegroundBitmapInfo->setSourceImageFullPath(foreground.string());
    si->pForegroundBitmapInfo->bOrgFileChange = true;
    si->pBackgroundBitmapInfo->setSourceImageFullPath((pick / "scene0.jpg").string());
    si->pBackgroundBitmapInfo->bOrgFileChange = true;
    run = std::make_unique<GalleryRun>(*si, (home.root() / "temp").string());
    fs::create_directories(home.root() / "temp");
    run->setViewer([this] { ++viewerRequests; });
    worker = std::make_unique<Worker>(*si, view, stages, Worker::kIdleSleep);
    run->registerIdleSteps(idleSteps);
    worker->attachIdleSteps(&idleSteps);
    worker->StartMainThread();
    si->StartUpdate();
    waitIdle();
  }
  ~GalleryFixture() { worker->stop(); }

  bool idle() const {
    return !si->bProcessingGallery.load() && !si->bProcessingAdjGallery.load() &&
           si->iCurrentThreadCount.load() == si->iNewThreadCount.load() + 1;
  }
  void waitIdle() {
    while (!idle()) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
  }
  void waitForViewer(int count) {
    while (viewerRequests < count) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
  }
};

GalleryFixture& galleries() {
  static GalleryFixture fixture;
  return fixture;
}

void reportPerPicture(benchmark::State& state, double ms, int pictures) {
  state.counters["ms_per_picture"] = ms / double(state.iterations()) / pictures;
}

// Without a gallery: count pictures, each made ready by prepare(i) and shown by a preview pass.
void previewsOnly(benchmark::State& state, int count, const std::function<void(SystemInfo&, int)>& prepare) {
  GalleryFixture& f = galleries();
  f.si->bSkipHiRes = true;
  double ms = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    for (int i = 0; i < count; ++i) {
      prepare(*f.si, i);
      f.si->StartUpdate();
      f.waitIdle();
    }
    ms += msSince(start);
  }
  f.si->bSkipHiRes = false;
  reportPerPicture(state, ms, count);
}

// A gallery run of count pictures, timed until its page is to be shown.
void galleryRun(benchmark::State& state, int count, bool (GalleryRun::*start)()) {
  GalleryFixture& f = galleries();
  double ms = 0;
  for (auto _ : state) {
    const auto started = Clock::now();
    (f.run.get()->*start)();
    f.waitForViewer(f.viewerRequests + 1);
    ms += msSince(started);
    // The pass that brings the composition back follows the page, outside the time.
    f.waitIdle();
  }
  reportPerPicture(state, ms, count);
}

void BM_BackgroundsPreviewOnly(benchmark::State& state) {
  const fs::path pick = galleries().pick;
  previewsOnly(state, kBackgrounds, [&](SystemInfo& si, int i) {
    si.pBackgroundBitmapInfo->setSourceImageFullPath(
        (pick / ("scene" + std::to_string(i) + ".jpg")).string());
    si.pBackgroundBitmapInfo->bOrgFileChange = true;
  });
}
BENCHMARK(BM_BackgroundsPreviewOnly)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

void BM_BackgroundGallery(benchmark::State& state) {
  galleryRun(state, kBackgrounds, &GalleryRun::LoadGalleryNamesToProcess);
}
BENCHMARK(BM_BackgroundGallery)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

void BM_PresetsPreviewOnly(benchmark::State& state) {
  previewsOnly(state, kAdjustmentPresetCount,
               [](SystemInfo& si, int i) { SelectAdjustGallerSettings(si, i); });
}
BENCHMARK(BM_PresetsPreviewOnly)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

void BM_AdjustmentGallery(benchmark::State& state) {
  galleryRun(state, kAdjustmentPresetCount, &GalleryRun::SetupAdjustGallery);
}
BENCHMARK(BM_AdjustmentGallery)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

// 200 copies of one 6000 x 4000 JPEG photo, half of them turned a quarter by their orientation.
struct SortFixture {
  test::TempHome home;
  fs::path card = home.root() / "card";
  std::vector<std::string> names;
  SortFixture() {
    fs::create_directories(card);
    const fs::path plain = home.root() / "plain.jpg", turned = home.root() / "turned.jpg";
    testimages::writeImageFile(testimages::scene(6000, 4000, 5), QString::fromStdString(plain.string()), 90);
    fs::copy_file(plain, turned);
    testimages::setExifOrientation(QString::fromStdString(turned.string()), 6);
    for (int i = 0; i < 200; ++i)
      fs::copy_file(i % 2 ? turned : plain, card / ("photo" + std::to_string(i) + ".jpg"));
    NextFileInFolder scanner;
    scanner.setFolderToCheck(card.string());
    scanner.FindPhotosInFolder();
    names = scanner.oFilesInFolder();
  }
};

SortFixture& sorting() {
  static SortFixture fixture;
  return fixture;
}

void BM_ClassifyPhotos(benchmark::State& state) {
  SortFixture& f = sorting();
  int portraits = 0;
  for (auto _ : state)
    for (const std::string& name : f.names) portraits += isPortraitPhoto((f.card / name).string());
  benchmark::DoNotOptimize(portraits);
  state.counters["photos_per_s"] =
      benchmark::Counter(double(f.names.size()) * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ClassifyPhotos)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SortPhotos(benchmark::State& state) {
  SortFixture& f = sorting();
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(f.card / "Portrait");
    fs::remove_all(f.card / "Landscape");
    state.ResumeTiming();
    sortPhotosInFolder(f.card.string(), f.names);
  }
}
BENCHMARK(BM_SortPhotos)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The same files copied by cp into one folder.
void BM_CopyWithCp(benchmark::State& state) {
  SortFixture& f = sorting();
  const fs::path target = f.home.root() / "copied";
  const std::string command = "cp " + (f.card / "*.jpg").string() + " " + target.string();
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(target);
    fs::create_directories(target);
    state.ResumeTiming();
    if (std::system(command.c_str()) != 0) state.SkipWithError("cp failed");
  }
}
BENCHMARK(BM_CopyWithCp)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
}  // namespace plovik

int main(int argc, char** argv) { return plovik::bench::runBenchmarks(argc, argv); }
