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
#include <fstream>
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
#include "workflows/batch/BatchResults.h"

namespace fs = std::filesystem;

namespace {

constexpr int kForegrounds = 20, kBackgrounds = 2;
constexpr int kWidth = 1200, kHeight = 1800;

class StopSink : public plovik::BatchStatusSink {
 public:
  void showBatchCounts(int32_t, int32_t) override {}
  void showSkippedResults(int32_t) override {}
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

void writeFixtures(const fs::path& foregrounds, const fs::path& backgrounds,
                   int foregroundCount = kForegrounds, int backgroundCount = kBackgrounds, int width = kWidth,
                   int height = kHeight) {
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
  state.counters["results_per_min"] =
      benchmark::Counter(60.0 * kPhotos * kScenes * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(FolderBatch3x2Of24MP)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(2);

// A watched batch whose output folder is its photo folder, after 1,000 results (text files under photo
// names: only their names and identities count). RecountWith1000Results is what each idle step of the
// waiting batch pays: the folder listed, the record's stamp checked and each name's identity looked up;
// ReadRecordOf1000Results is the one read a changed record costs; RecordAResultAfter1000 is the write of
// one more result.
//
// RecordAResultAt100000 is what the batch step pays for one result's record when the record holds
// 100,000 files (50,000 results with their mask previews, as a compaction writes them, with source
// paths of a studio's length): the result begun (one append, flushed to disk) and completed (one more),
// and the next step's read of the record, which reads on from where the last one ended.
// ReadRecordOf300000Results is the read a Start pays for a folder of 300,000 results; its counter
// tells that every one of them is remembered.
constexpr int kRecordedResults = 1000;

fs::path folderOfResults(const fs::path& root) {
  const fs::path folder = root / "fg";
  fs::create_directories(folder);
  std::vector<std::string> results;
  for (int i = 0; i < kRecordedResults; ++i) {
    const fs::path path = folder / ("result" + std::to_string(i) + ".jpg");
    std::ofstream(path) << "result " << i;
    results.push_back(path.string());
  }
  plovik::BatchResultsRecords().record(folder.string(), results, "shot.jpg\nscene.jpg\nUseCurrent");
  return folder;
}

void RecountWith1000Results(benchmark::State& state) {
  plovik::test::TempHome home;
  const fs::path folder = folderOfResults(home.root());
  auto composition = plovik::test::sizedComposition(1, 1.5, 40);
  plovik::BatchController controller(*composition, [] {});
  controller.setForegroundFolder(folder.string());
  controller.setOutputFolder(folder.string());
  for (auto _ : state) benchmark::DoNotOptimize(controller.ShowBatchStatus());
  state.counters["record_KB"] = double(fs::file_size(folder / plovik::kBatchResultsFileName)) / 1024.0;
}
BENCHMARK(RecountWith1000Results)->Unit(benchmark::kMillisecond);

void ReadRecordOf1000Results(benchmark::State& state) {
  plovik::test::TempHome home;
  const fs::path folder = folderOfResults(home.root());
  for (auto _ : state) {
    plovik::BatchResultsRecords records;
    benchmark::DoNotOptimize(records.in(folder.string()));
  }
}
BENCHMARK(ReadRecordOf1000Results)->Unit(benchmark::kMillisecond);

void RecordAResultAfter1000(benchmark::State& state) {
  plovik::test::TempHome home;
  const fs::path folder = folderOfResults(home.root());
  const std::string next = (folder / "next.jpg").string();
  std::ofstream(next) << "next";
  plovik::BatchResultsRecords records;
  for (auto _ : state) records.record(folder.string(), {next}, "next.jpg\nscene.jpg\nUseCurrent");
}
BENCHMARK(RecordAResultAfter1000)->Unit(benchmark::kMillisecond);

// A record of results made results (each a picture and its mask preview) as a compaction leaves it. Only
// the record is written: reading it looks at no result's file.
fs::path folderRecording(const fs::path& root, int results) {
  const fs::path folder = root / "out";
  fs::create_directories(folder);
  std::ofstream record(folder / plovik::kBatchResultsFileName, std::ios::binary);
  record << plovik::batchResultsJournal({});
  for (int i = 0; i < results; ++i) {
    const std::string number = std::to_string(i);
    const ino_t inode = ino_t(2 * i + 1000);
    record << plovik::batchResultsLine(plovik::BatchResultsEntry{
        true,
        0,
        "/home/studio/Shoots/2024-06-01 Wedding Miller/Foreground/IMG_" + number +
            ".JPG\n/home/studio/Shoots/Backgrounds/Grey studio backdrop.jpg\nUseCurrent",
        {"IMG_" + number + "Grey studio backdrop.jpg",
         "Thumbs/TQTQIMG_" + number + "Grey studio backdrop.jpg"},
        {plovik::FileIdentity{2049, inode, 3'500'000, 1'717'000'000'000'000'000 + i,
                              1'717'000'000'000'000'000 + i},
         plovik::FileIdentity{2049, inode + 1, 40'000, 1'717'000'000'000'000'000 + i,
                              1'717'000'000'000'000'000 + i}}});
  }
  return folder;
}

void RecordAResultAt100000(benchmark::State& state) {
  plovik::test::TempHome home;
  const fs::path folder = folderRecording(home.root(), 50'000);
  const std::string picture = (folder / "next.jpg").string(),
                    mask = (folder / "Thumbs" / "TQTQnext.jpg").string();
  fs::create_directories(folder / "Thumbs");
  std::ofstream(picture) << "next";
  std::ofstream(mask) << "mask";
  plovik::BatchResultsRecords records;
  benchmark::DoNotOptimize(records.in(folder.string()));
  for (auto _ : state) {
    records.record(folder.string(), {picture, mask}, "next.jpg\nscene.jpg\nUseCurrent");
    benchmark::DoNotOptimize(records.in(folder.string()));
  }
  state.counters["record_MB"] = double(fs::file_size(folder / plovik::kBatchResultsFileName)) / 1e6;
}
BENCHMARK(RecordAResultAt100000)->Unit(benchmark::kMillisecond);

void ReadRecordOf300000Results(benchmark::State& state) {
  constexpr int kResults = 300'000;
  plovik::test::TempHome home;
  const fs::path folder = folderRecording(home.root(), kResults);
  std::shared_ptr<const plovik::BatchResultsRecord> record;
  for (auto _ : state) {
    plovik::BatchResultsRecords records;
    record = records.in(folder.string());
  }
  const std::size_t remembered = record->results().size();
  state.counters["record_MB"] = double(fs::file_size(folder / plovik::kBatchResultsFileName)) / 1e6;
  state.counters["results_remembered"] = double(remembered) / 2;
  if (remembered != 2 * kResults) state.SkipWithError("results were forgotten");
}
BENCHMARK(ReadRecordOf300000Results)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) { return plovik::bench::runBenchmarks(argc, argv); }
