#include "BenchMain.h"
// Galleries through the real worker and engine on an 8 x 10 inch portrait at 300 dpi (2400 x 3000,
// preview 490 x 612) over 12 backgrounds of 3000 x 2000: milliseconds a picture for the background
// gallery and the adjustment gallery, each beside what the same pictures cost without a gallery (a
// preview pass after each background's load, or after each preset): the difference is what a gallery
// step adds (saving the preview, the page). A run is timed until its page is shown; the pass that
// brings the composition back follows outside the time. The worker idles as long as the application's.
//
// And photo sorting: 200 JPEGs of 6000 x 4000 classified from their headers on one thread (photos a
// second), and the whole sort beside cp copying the same files; the peak memory a sort adds for one
// sparse photo of 3 GiB (64 MiB of it written), which the copy streams; and a sort of 100 photos of
// 20 MB on the sort's own thread as the panel starts it, with the longest turn of the main thread
// meanwhile (showing the counts), in wall and in processor time.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "engine/passes/EngineOperations.h"
#include "engine/passes/RenderPasses.h"
#include "engine/passes/Worker.h"
#include "support/FixtureFiles.h"
#include "support/SizedComposition.h"
#include "support/TempHome.h"
#include "support/TestImages.h"
#include "workflows/folders/NextFileInFolder.h"
#include "workflows/galleries/GalleryRun.h"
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

// What a sort made in card, so that the next one copies everything again.
void removeSorted(const fs::path& card) {
  fs::remove_all(card / "Portrait");
  fs::remove_all(card / "Landscape");
}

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
    removeSorted(f.card);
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

// The resident memory of this process now, and the most it held since the last resetPeakMemory, in MB
// (Linux's own accounting in /proc/self/status).
double statusMegabytes(const char* field) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind(field, 0) == 0) return std::stod(line.substr(std::string(field).size())) / 1024;
  return 0;
}
// Starts the peak over again at what the process holds now; false where the kernel cannot.
bool resetPeakMemory() { return static_cast<bool>(std::ofstream("/proc/self/clear_refs") << "5"); }

// One photo of 3 GiB: a JPEG header, 64 MiB written at 1 GiB, holes everywhere else.
struct LargePhotoFixture {
  test::TempHome home;
  fs::path card = home.root() / "card";
  static constexpr off_t kSize = off_t(3) << 30;
  LargePhotoFixture() {
    fs::create_directories(card);
    const fs::path photo = card / "large.jpg";
    testimages::writeImageFile(testimages::scene(600, 400, 7), QString::fromStdString(photo.string()), 90);
    const int fd = ::open(photo.c_str(), O_WRONLY | O_CLOEXEC);
    const std::string block(1 << 20, 'd');
    for (int i = 0; i < 64; ++i)
      if (::pwrite(fd, block.data(), block.size(), (off_t(1) << 30) + off_t(i) * off_t(block.size())) < 0)
        break;
    if (::ftruncate(fd, kSize) != 0) std::perror("ftruncate");
    ::close(fd);
  }
};

void BM_SortLargeSparsePhotoPeakMemory(benchmark::State& state) {
  static LargePhotoFixture f;
  double peakAbove = 0;
  for (auto _ : state) {
    state.PauseTiming();
    removeSorted(f.card);
    const double before = statusMegabytes("VmRSS:");
    if (!resetPeakMemory()) state.SkipWithError("the peak of resident memory cannot be reset here");
    state.ResumeTiming();
    const PhotoSortResult result = sortPhotosInFolder(f.card.string(), {"large.jpg"});
    state.PauseTiming();
    if (!result.failed.empty()) state.SkipWithError("the large photo was not copied");
    peakAbove = std::max(peakAbove, statusMegabytes("VmHWM:") - before);
    state.ResumeTiming();
  }
  state.counters["photo_MB"] = double(LargePhotoFixture::kSize) / (1 << 20);
  state.counters["peak_MB_above_start"] = peakAbove;
}
BENCHMARK(BM_SortLargeSparsePhotoPeakMemory)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// 100 names of one 20 MB photo (a JPEG padded past its end, as a camera's maker notes and previews
// pad theirs), hard links so that only the copies take disk space.
struct TwentyMegabyteFixture {
  test::TempHome home;
  fs::path card = home.root() / "card";
  std::vector<std::string> names;
  TwentyMegabyteFixture() {
    fs::create_directories(card);
    const fs::path photo = home.root() / "photo.jpg";
    testimages::writeImageFile(testimages::scene(3000, 2000, 9), QString::fromStdString(photo.string()), 95);
    std::string padding(20'000'000 - fs::file_size(photo), '\0');
    for (std::size_t i = 0; i < padding.size(); ++i) padding[i] = char(i * 2654435761u >> 24);
    std::ofstream(photo, std::ios::app | std::ios::binary) << padding;
    for (int i = 0; i < 100; ++i) {
      names.push_back("photo" + std::to_string(i) + ".jpg");
      fs::create_hard_link(photo, card / names.back());
    }
  }
};

double threadCpuMs() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

void BM_SortOnItsOwnThreadLongestMainThreadTurn(benchmark::State& state) {
  static TwentyMegabyteFixture f;
  double longestMs = 0, longestCpuMs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    removeSorted(f.card);
    state.ResumeTiming();
    PhotoSortRun run;
    bool finished = false;
    int counted = 0;
    run.start(
        f.card.string(), f.names, [&](const PhotoSortResult&) { ++counted; },
        [&](const PhotoSortResult&) { finished = true; });
    // Each pass of the event loop is a turn: its wall time (which on a busy machine includes the time
    // the thread waited for a core) and its processor time.
    while (!finished) {
      QElapsedTimer wall;
      wall.start();
      const double cpu = threadCpuMs();
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
      longestCpuMs = std::max(longestCpuMs, threadCpuMs() - cpu);
      longestMs = std::max(longestMs, double(wall.nsecsElapsed()) / 1e6);
    }
    if (counted != int(f.names.size())) state.SkipWithError("not every photo was counted");
  }
  state.counters["longest_turn_ms"] = longestMs;
  state.counters["longest_turn_cpu_ms"] = longestCpuMs;
  state.counters["photos"] = double(f.names.size());
}
BENCHMARK(BM_SortOnItsOwnThreadLongestMainThreadTurn)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(2);

}  // namespace
}  // namespace plovik

int main(int argc, char** argv) { return plovik::bench::runBenchmarks(argc, argv); }
