#include "BenchMain.h"
// A batch of 20 foregrounds x 2 backgrounds at 4 x 6 inches, 300 dpi, through the real worker, with
// the one-second settle wait injected away: the time per result is what the batch itself adds (scans,
// history, loads, the passes, the mask preview and the two saves). The worker idles between results
// as long as the application's does (first argument, milliseconds).
//
// And a folder batch as a studio runs it: 3 finished 24-megapixel photos (last changed an hour ago)
// x 2 backgrounds, with the real settle wait and the application's idle wait, in results a minute.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

#include "engine/passes/EngineOperations.h"
#include "engine/passes/RenderPasses.h"
#include "engine/passes/Worker.h"
#include "support/FixtureFiles.h"
#include "support/SizedComposition.h"
#include "support/TempHome.h"
#include "support/TestImages.h"
#include "workflows/batch/BatchController.h"

namespace fs = std::filesystem;

namespace {

constexpr int kForegrounds = 20, kBackgrounds = 2;
constexpr int kWidth = 1200, kHeight = 1800;

class StopSink : public plovik::BatchStatusSink {
 public:
  void showBatchCounts(int32_t, int32_t) override {}
  void outputSizeChanged() override {}
  void batchStopped() override {
    std::lock_guard lock(mutex_);
    ++stops_;
    changed_.notify_all();
  }
  void waitForStops(int count) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return stops_ >= count; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  int stops_ = 0;
};

void writeFixtures(const fs::path& foregrounds, const fs::path& backgrounds, int foregroundCount = kForegrounds,
                   int backgroundCount = kBackgrounds, int width = kWidth, int height = kHeight) {
  fs::create_directories(foregrounds);
  fs::create_directories(backgrounds);
  for (int i = 0; i < foregroundCount; ++i) {
    const auto path = foregrounds / ("shot" + std::to_string(i) + ".jpg");
    plovik::testimages::writeImageFile(plovik::testimages::portrait(width, height, 100 + i).image,
                                       QString::fromStdString(path.string()));
  }
  for (int i = 0; i < backgroundCount; ++i) {
    const auto path = backgrounds / ("scene" + std::to_string(i) + ".jpg");
    plovik::testimages::writeImageFile(plovik::testimages::scene(width, height, 200 + i),
                                       QString::fromStdString(path.string()));
  }
}

// Runs the folder batch of root/fg x root/bg into root/out through the real worker, once an iteration.
void runFolderBatch(benchmark::State& state, const fs::path& root, std::chrono::milliseconds idleSleep,
                    plovik::SettleSleep settleSleep) {
  auto composition = plovik::test::sizedComposition(4, 6, 300);
  plovik::ViewInput view;
  plovik::EngineOperations operations;
  plovik::RenderPasses stages(operations);
  plovik::Worker worker(*composition, view, stages, idleSleep);
  plovik::BatchController controller(*composition, std::move(settleSleep));
  StopSink sink;
  controller.attachStatusSink(&sink);
  controller.setForegroundFolder((root / "fg").string());
  controller.setBackgroundFolder((root / "bg").string());
  controller.setOutputFolder((root / "out").string());
  controller.setOutputType(1);
  controller.setOutputStyle(1);
  controller.setWatchAndLowResolution(false, false);
  plovik::IdleSteps idleSteps;
  controller.registerIdleStep(idleSteps);
  worker.attachIdleSteps(&idleSteps);
  worker.StartMainThread();

  int runs = 0;
  for (auto _ : state) {
    controller.clearHistory();
    controller.start();
    sink.waitForStops(++runs);
  }
  worker.stop();
  state.counters["nproc"] = double(std::thread::hardware_concurrency());
}

void BatchOf40(benchmark::State& state) {
  plovik::test::TempHome home;
  writeFixtures(home.root() / "fg", home.root() / "bg");
  runFolderBatch(state, home.root(), std::chrono::milliseconds(state.range(0)), [] {});
  const int results = kForegrounds * kBackgrounds;
  state.counters["s_per_result"] =
      benchmark::Counter(double(results) * double(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BatchOf40)->Arg(100)->Arg(1)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(2);

// The counter is results a minute (the "/s" of its display is the rate's unit, scaled by 60).
void FolderBatch3x2Of24MP(benchmark::State& state) {
  constexpr int kPhotos = 3, kScenes = 2;
  plovik::test::TempHome home;
  const fs::path root = home.root();
  writeFixtures(root / "fg", root / "bg", kPhotos, kScenes, 4000, 6000);
  const auto anHourAgo = fs::file_time_type::clock::now() - std::chrono::hours(1);
  for (const fs::path& folder : {root / "fg", root / "bg"})
    for (const auto& entry : fs::directory_iterator(folder)) fs::last_write_time(entry.path(), anHourAgo);
  runFolderBatch(state, root, plovik::Worker::kIdleSleep, plovik::defaultSettleSleep());
  state.counters["results_per_min"] = benchmark::Counter(60.0 * kPhotos * kScenes * double(state.iterations()),
                                                         benchmark::Counter::kIsRate);
}
BENCHMARK(FolderBatch3x2Of24MP)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(2);

}  // namespace

int main(int argc, char** argv) { return plovik::bench::runBenchmarks(argc, argv); }
