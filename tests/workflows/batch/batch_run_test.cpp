#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <QCoreApplication>
#include <QImage>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

#include "engine/passes/Worker.h"
#include "support/DamagedHistories.h"
#include "support/Files.h"
#include "support/FixtureFiles.h"
#include "support/KilledSave.h"
#include "support/RecordingAlerts.h"
#include "support/SizedComposition.h"
#include "support/Spawn.h"
#include "support/TempHome.h"
#include "support/TestImages.h"
#include "workflows/batch/BatchController.h"
#include "workflows/batch/BatchNaming.h"
#include "workflows/batch/BatchResults.h"
#include "workflows/folders/PropertyList.h"

namespace fs = std::filesystem;

namespace plovik {
namespace {

// What one full-resolution pass worked with.
struct Pass {
  std::string foreground, background;
  int noise = 0;  // tells the two settings files apart
  bool transparent = false;
  std::vector<std::uint8_t> matte;
};

// Stands in for the keying passes: keys the foreground photo against its green backdrop into the
// background's alpha (the matte) and makes the composite opaque, recording what each pass saw.
class MatteStages : public PassStages {
 public:
  void fullResolutionPass(PassContext& context) override {
    SystemInfo& si = context.composition;
    // A test may name a layer's source while the worker runs, so the paths are read as the worker
    // reads them: copied under the settings lock.
    Pass pass{si.pForegroundBitmapInfo->sourceImageFullPath(),
              si.pBackgroundBitmapInfo->sourceImageFullPath(),
              si.iSliderNoise,
              si.bOutputTransparency,
              {}};
    if (pass.foreground.empty()) return;
    PixelBuffer& background = *si.pBackgroundBitmapInfo->pBitmapData;
    const QImage photo = QImage(QString::fromStdString(pass.foreground))
                             .scaled(background.width(), background.height())
                             .convertToFormat(QImage::Format_RGBA8888);
    for (int y = 0; y < background.height(); ++y) {
      for (int x = 0; x < background.width(); ++x) {
        const QRgb rgb = photo.pixel(x, y);
        const bool backdrop = qGreen(rgb) > qRed(rgb) + 30 && qGreen(rgb) > qBlue(rgb) + 30;
        background.row(y)[x * 4 + 3] = backdrop ? 0 : 255;
        pass.matte.push_back(backdrop ? 0 : 255);
      }
    }
    for (PixelBuffer* combined :
         {si.pCombinedBitmapInfo->pBitmapData.get(), si.pCombinedBitmapInfo->pBitmapDataLowRes.get()})
      std::fill(combined->data(), combined->data() + combined->byteCount(), std::uint8_t(255));
    std::lock_guard lock(mutex_);
    passes_.push_back(std::move(pass));
    if (onPass) onPass(passes_.size());
  }
  std::vector<Pass> passes() {
    std::lock_guard lock(mutex_);
    return passes_;
  }
  // Called on the worker after each recorded pass with their number; set before the batch starts.
  std::function<void(size_t)> onPass;

 private:
  std::mutex mutex_;
  std::vector<Pass> passes_;
};

class RecordingSink : public BatchStatusSink {
 public:
  void showBatchCounts(int32_t total, int32_t second) override {
    std::lock_guard lock(mutex_);
    total_ = total;
    processed_ = second;
    ++counts_;
    changed_.notify_all();
  }
  // The total the tab shows last.
  int32_t total() {
    std::lock_guard lock(mutex_);
    return total_;
  }
  // Waits until the tab has shown processed results, then until the batch has counted its folders
  // again more times: enough for a step to take anything new it found.
  bool waitUntilIdleAfter(int32_t processed) {
    std::unique_lock lock(mutex_);
    if (!changed_.wait_for(lock, std::chrono::seconds(60), [&] { return processed_ >= processed; }))
      return false;
    const int seen = counts_;
    return changed_.wait_for(lock, std::chrono::seconds(60), [&] { return counts_ >= seen + 6; });
  }
  // The second number the tab shows last: in a plain batch, the results written.
  int32_t processed() {
    std::lock_guard lock(mutex_);
    return processed_;
  }
  void showSkippedResults(int32_t skipped) override {
    std::lock_guard lock(mutex_);
    skipped_ = skipped;
  }
  // The count of skipped results the tab shows last.
  int32_t skipped() {
    std::lock_guard lock(mutex_);
    return skipped_;
  }
  void batchStopped() override {
    std::lock_guard lock(mutex_);
    ++stops_;
    changed_.notify_all();
  }
  void outputSizeChanged() override {}
  bool waitForStops(int count) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(60), [&] { return stops_ >= count; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  int stops_ = 0;
  int counts_ = 0;
  int32_t total_ = -1;
  int32_t processed_ = -1;
  int32_t skipped_ = -1;
};

// Every file under root, with its path.
std::set<std::string> filesUnder(const fs::path& root) {
  std::set<std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(root))
    if (entry.is_regular_file()) files.insert(entry.path().string());
  return files;
}

std::vector<std::string> historyIn(const fs::path& folder) {
  NextFileInFolder reader;
  reader.setHistoryFileLocation(folder.string(), kBatchHistoryFileName);
  reader.ReadHistoryFile();
  return reader.oProcessedFiles().value_or(std::vector<std::string>{});
}

// A file's identity and bytes: the same version when neither changed.
struct Version {
  std::optional<FileIdentity> identity;
  std::string bytes;
  bool operator==(const Version&) const = default;
};

Version versionOf(const fs::path& path) {
  return {fileIdentityOf(path.string(), LinkAtName::Follow), test::readFileBytes(path)};
}

// What a child batch runs: "<photos>\n<backgrounds>\n<output>\n<1 to save projects>".
constexpr char kChildBatch[] = "PLOVIK_BATCH_CHILD";

// The files of the batch's own bookkeeping in an output folder, and what a save in progress writes.
bool isBookkeeping(const fs::path& file) {
  const std::string name = file.filename().string();
  return name == kBatchHistoryFileName || name == std::string(kBatchHistoryFileName) + kHistoryLockSuffix ||
         name == kBatchResultsFileName || name == kBatchResultsLockFileName ||
         name.find(".plovik~") != std::string::npos;
}

// The results' files under folder (results, mask previews and projects), relative to it.
std::set<std::string> resultFilesIn(const fs::path& folder, const std::set<std::string>& photos = {}) {
  std::set<std::string> files;
  for (const std::string& file : filesUnder(folder)) {
    const std::string name = fs::path(file).lexically_relative(folder).string();
    if (!isBookkeeping(file) && !photos.count(name)) files.insert(name);
  }
  return files;
}

class BatchRunTest : public test::TempHomeTest {
 protected:
  void SetUp() override {
    composition_ = test::sizedComposition(1.0, 1.5, 40);
    for (const fs::path& folder : {fg_, bg_, plv_, out_}) fs::create_directories(folder);
    using namespace testimages;
    ASSERT_TRUE(writeImageFile(portrait(60, 90, 1).image, QString::fromStdString((fg_ / "f1.jpg").string())));
    ASSERT_TRUE(writeImageFile(portrait(60, 90, 2).image, QString::fromStdString((fg_ / "f2.jpg").string())));
    ASSERT_TRUE(writeImageFile(scene(60, 90, 3), QString::fromStdString((bg_ / "b.jpg").string())));
    SystemInfo& si = *composition_;
    si.iSliderNoise = 11;
    ASSERT_TRUE(si.saveImageStateToXML((plv_ / "s1.plv").string()));
    si.iSliderNoise = 22;
    si.pBackgroundBitmapInfo->sSourceImageFullPath = "/elsewhere/stored.jpg";
    ASSERT_TRUE(si.saveImageStateToXML((plv_ / "s2.plv").string()));
    si.iSliderNoise = 0;
    si.pBackgroundBitmapInfo->sSourceImageFullPath.clear();

    controller_ = newController();
    worker_ = std::make_unique<Worker>(*composition_, view_, stages_, std::chrono::milliseconds(1));
    controller_->registerIdleStep(idleSteps_);
    worker_->attachIdleSteps(&idleSteps_);
    worker_->StartMainThread();
  }
  void TearDown() override { worker_->stop(); }

  std::unique_ptr<BatchController> newController() {
    auto controller = std::make_unique<BatchController>(*composition_, [] {});
    controller->attachStatusSink(&sink_);
    controller->setForegroundFolder(fg_.string());
    controller->setBackgroundFolder(bg_.string());
    controller->setPLVFolder(plv_.string());
    controller->setOutputFolder(out_.string());
    controller->setOutputType(2);
    controller->setOutputStyle(1);
    controller->setWatchAndLowResolution(false, false);
    return controller;
  }

  void emptyOutputFolder() {
    fs::remove_all(out_);
    fs::create_directories(out_);
  }

  // The batch of another run of the application over the same folders, its step registered with the
  // worker; it lives until the worker has stopped.
  BatchController& anotherRun() {
    BatchController& batch = *controllers_.emplace_back(newController());
    batch.registerIdleStep(idleSteps_);
    return batch;
  }

  // Each output's mask preview is 255 minus the matte its pass left in the background.
  void expectMask(const std::string& name, const Pass& pass) {
    QImage mask(QString::fromStdString((out_ / "Thumbs" / ("TQTQ" + name)).string()));
    ASSERT_FALSE(mask.isNull()) << name;
    mask = mask.convertToFormat(QImage::Format_RGBA8888);
    const SystemInfo& si = *composition_;
    const int width = si.iOutputPixelWidth, height = si.iOutputPixelHeight;
    ASSERT_EQ(mask.width(), si.iOutputPixelLowResWidth);
    int mismatches = 0;
    for (int y = 0; y < mask.height(); ++y) {
      for (int x = 0; x < mask.width(); ++x) {
        const int sx = (x * width) / mask.width(), sy = (y * height) / mask.height();
        mismatches += qRed(mask.pixel(x, y)) != 255 - pass.matte[size_t(sy * width + sx)];
      }
    }
    EXPECT_EQ(mismatches, 0) << name;
  }

  // Photos, a background and a settings file named with dots only ("...jpg" has the base name ".."),
  // and an output folder deep enough that a name climbing two levels would still land in the test's
  // folder, where it is seen.
  fs::path useDotNames() {
    const fs::path deep = temp_.root() / "one" / "two" / "out";
    fs::create_directories(deep);
    fs::rename(fg_ / "f1.jpg", fg_ / "...jpg");
    fs::remove(fg_ / "f2.jpg");
    fs::rename(bg_ / "b.jpg", bg_ / "...jpg");
    fs::rename(plv_ / "s1.plv", plv_ / "...plv");
    fs::remove(plv_ / "s2.plv");
    controller_->setOutputFolder(deep.string());
    return deep;
  }

  // A folder of count green-screen photos named prefix1.jpg, prefix2.jpg, ...
  fs::path photoFolder(const std::string& name, const std::string& prefix, int count) {
    const fs::path folder = temp_.root() / name;
    fs::create_directories(folder);
    for (int i = 1; i <= count; ++i)
      EXPECT_TRUE(testimages::writeImageFile(
          testimages::portrait(60, 90, std::uint32_t(10 + i)).image,
          QString::fromStdString((folder / (prefix + std::to_string(i) + ".jpg")).string())));
    return folder;
  }

  // This test program started again as a child that runs ChildRunsABatch: a batch of the photos, the
  // fixture's background and no settings files into output, saving projects when asked. Its output goes
  // to a log beside the test's folders. Answers the child's process id.
  pid_t startChildBatch(const fs::path& photos, const fs::path& output, bool projects) {
    const int log =
        ::open((temp_.root() / "children.log").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    const pid_t child =
        test::spawnProcess(QCoreApplication::applicationFilePath().toStdString(),
                           {"--gtest_filter=BatchRunTest.ChildRunsABatch"}, -1, log, log,
                           {std::string(kChildBatch) + "=" + photos.string() + "\n" + bg_.string() + "\n" +
                            output.string() + "\n" + (projects ? "1" : "0")});
    ::close(log);
    EXPECT_GT(child, 0);
    return child;
  }

  // Runs the fixture's batch over photos into output to its end, in this process.
  void runToTheEnd(const fs::path& photos, const fs::path& output, bool projects, int stops) {
    controller_->setForegroundFolder(photos.string());
    controller_->setPLVFolder("");
    controller_->setOutputFolder(output.string());
    composition_->oPLVInfo->bAutoPLVSave = projects;
    ASSERT_TRUE(controller_->start());
    ASSERT_TRUE(sink_.waitForStops(stops));
  }

  // Every file the run added lies inside folder.
  void expectNewFilesInside(const std::set<std::string>& before, const fs::path& folder) {
    for (const std::string& file : filesUnder(temp_.root()))
      if (!before.count(file)) {
        EXPECT_TRUE(liesInsideFolder(file, folder.string())) << file;
      }
  }

  fs::path fg_ = temp_.root() / "fg", bg_ = temp_.root() / "bg", plv_ = temp_.root() / "plv",
           out_ = temp_.root() / "out";
  test::RecordingAlerts alerts_;
  std::unique_ptr<SystemInfo> composition_;
  ViewInput view_;
  MatteStages stages_;
  RecordingSink sink_;
  IdleSteps idleSteps_;
  std::unique_ptr<BatchController> controller_;
  std::vector<std::unique_ptr<BatchController>> controllers_;
  std::unique_ptr<Worker> worker_;
};

const std::vector<std::string> kAllKeys{"f1.jpgb.jpgs1.plv", "f2.jpgb.jpgs1.plv", "f1.jpgb.jpgs2.plv",
                                        "f2.jpgb.jpgs2.plv"};
const std::vector<std::string> kAllOutputs{"f1bs1.png", "f2bs1.png", "f1bs2.png", "f2bs2.png"};

TEST_F(BatchRunTest, RendersEveryCombinationInOrderWithItsMaskAndHistory) {
  EXPECT_EQ(controller_->ShowBatchStatus(), 4);
  ASSERT_TRUE(controller_->start());
  ASSERT_TRUE(sink_.waitForStops(1));

  const std::vector<Pass> passes = stages_.passes();
  ASSERT_EQ(passes.size(), 4u);
  const std::string f1 = (fg_ / "f1.jpg").string(), f2 = (fg_ / "f2.jpg").string();
  EXPECT_EQ(passes[0].foreground, f1);
  EXPECT_EQ(passes[1].foreground, f2);
  EXPECT_EQ(passes[2].foreground, f1);
  EXPECT_EQ(passes[3].foreground, f2);
  for (size_t i = 0; i < passes.size(); ++i) {
    // The settings file brings its settings but never its own photos.
    EXPECT_EQ(passes[i].background, (bg_ / "b.jpg").string()) << i;
    EXPECT_EQ(passes[i].noise, i < 2 ? 11 : 22) << i;
    EXPECT_TRUE(fs::exists(out_ / kAllOutputs[i])) << kAllOutputs[i];
    expectMask(kAllOutputs[i], passes[i]);
  }
  EXPECT_EQ(historyIn(out_), kAllKeys);
  EXPECT_TRUE(controller_->isStopped());
  EXPECT_TRUE(alerts_.shown().empty());

  // A second start finds nothing new.
  ASSERT_TRUE(controller_->start());
  ASSERT_TRUE(sink_.waitForStops(2));
  EXPECT_EQ(stages_.passes().size(), 4u);
}

TEST_F(BatchRunTest, AThumbsLinkIsReplacedByAFolderOfTheBatchsOwn) {
  const fs::path elsewhere = temp_.root() / "elsewhere";
  fs::create_directories(elsewhere);
  fs::create_directory_symlink(elsewhere, out_ / "Thumbs");
  fs::remove(plv_ / "s2.plv");
  ASSERT_TRUE(controller_->start());
  ASSERT_TRUE(sink_.waitForStops(1));

  const std::vector<Pass> passes = stages_.passes();
  ASSERT_EQ(passes.size(), 2u);
  EXPECT_FALSE(fs::is_symlink(out_ / "Thumbs"));
  for (size_t i = 0; i < passes.size(); ++i) expectMask(kAllOutputs[i], passes[i]);
  EXPECT_TRUE(fs::is_empty(elsewhere));
}

TEST_F(BatchRunTest, ABatchNeverWritesOverItsOwnPhotosAndMakesTheRest) {
  // The output folder is the foreground folder under another name; JPEG results named after the photo
  // alone would be the photos themselves.
  fs::remove_all(out_);
  fs::create_directory_symlink(fg_, out_);
  controller_->setOutputFolder(out_.string());
  controller_->setBackgroundFolder("");
  controller_->setPLVFolder("");
  controller_->setOutputType(1);
  composition_->pBackgroundBitmapInfo->setSourceImageFullPath((bg_ / "b.jpg").string());
  ASSERT_TRUE(testimages::writeImageFile(testimages::portrait(60, 90, 3).image,
                                         QString::fromStdString((fg_ / "f3.png").string())));
  std::map<std::string, std::string> photos;
  for (const char* name : {"f1.jpg", "f2.jpg", "f3.png"}) photos[name] = test::readFileBytes(fg_ / name);

  ASSERT_TRUE(controller_->start());
  ASSERT_TRUE(sink_.waitForStops(1));

  for (const auto& [name, bytes] : photos) EXPECT_EQ(test::readFileBytes(fg_ / name), bytes) << name;
  ASSERT_EQ(alerts_.shown().size(), 1u);
  const std::string message = alerts_.shown()[0].message;
  EXPECT_NE(message.find((out_ / "f1.jpg").string()), std::string::npos) << message;
  EXPECT_NE(message.find((out_ / "f2.jpg").string()), std::string::npos) << message;
  EXPECT_EQ(message.find("f3"), std::string::npos) << message;
  // The PNG photo is made.
  const std::vector<Pass> passes = stages_.passes();
  ASSERT_EQ(passes.size(), 1u);
  EXPECT_EQ(passes[0].foreground, (fg_ / "f3.png").string());
  EXPECT_TRUE(fs::exists(fg_ / "f3.jpg"));
  EXPECT_EQ(controller_->skippedResults(), 2);
  EXPECT_EQ(historyIn(out_), std::vector<std::string>{"f3.pngUseCurrentUseCurrent"});
}

// Photos keyed into results in their own folder: a watched batch would key its results again and
// again (f1b.jpg, then f1bb.jpg, ...) if it took them for new photos.
TEST_F(BatchRunTest, AWatchedBatchIntoItsPhotoFolderNeverTakesItsResultsAlsoAfterARestart) {
  ASSERT_TRUE(testimages::writeImageFile(testimages::scene(60, 90, 4),
                                         QString::fromStdString((bg_ / "c.jpg").string())));
  controller_->setOutputFolder(fg_.string());
  controller_->setPLVFolder("");
  controller_->setOutputType(1);
  controller_->setWatchAndLowResolution(true, false);
  const std::set<std::string> results{"f1b.jpg", "f2b.jpg", "f1c.jpg", "f2c.jpg"};
  const auto photosAndResults = [&] {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(fg_))
      if (entry.path().extension() == ".jpg") names.insert(entry.path().filename().string());
    return names;
  };
  std::set<std::string> expected = results;
  expected.insert({"f1.jpg", "f2.jpg"});

  ASSERT_TRUE(controller_->start());
  ASSERT_TRUE(sink_.waitUntilIdleAfter(4));
  EXPECT_EQ(stages_.passes().size(), 4u);
  EXPECT_EQ(sink_.total(), 4);
  EXPECT_EQ(photosAndResults(), expected);
  ASSERT_EQ(alerts_.shown().size(), 1u);
  EXPECT_EQ(alerts_.shown()[0].title, "The results land among the photos");
  controller_->stop();
  ASSERT_TRUE(sink_.waitForStops(1));

  // The next run of the application knows the results from the output folder alone.
  auto restarted = std::make_unique<BatchController>(*composition_, [] {});
  restarted->attachStatusSink(&sink_);
  restarted->registerIdleStep(idleSteps_);
  ASSERT_TRUE(restarted->start());
  ASSERT_TRUE(sink_.waitUntilIdleAfter(4));
  EXPECT_EQ(sink_.total(), 4);
  restarted->stop();
  ASSERT_TRUE(sink_.waitForStops(2));
  worker_->stop();
  EXPECT_EQ(stages_.passes().size(), 4u);
  EXPECT_EQ(photosAndResults(), expected);

  // A copy the user makes of a result is a photo of its own.
  fs::copy_file(fg_ / "f1b.jpg", fg_ / "copy.jpg");
  EXPECT_EQ(restarted->ShowBatchStatus(), 6);
}

TEST_F(BatchRunTest, AResultWhoseNameAnEarlierResultTookIsSkippedAndNamedBeforeTheStart) {
  controller_->setPLVFolder("");
  ASSERT_TRUE(testimages::writeImageFile(testimages::portrait(60, 90, 3).image,
                                         QString::fromStdString((fg_ / "f1.png").string())));
  const std::string jobs = "<image>\n<foreground>" + (fg_ / "f1.jpg").string() +
                           "</foreground>\n<background>" + (bg_ / "b.jpg").string() +
                           "</background>\n</image>\n<image>\n<foreground>" + (fg_ / "f1.png").string() +
                           "</foreground>\n<background>" + (bg_ / "b.jpg").string() +
                           "</background>\n</image>\n";
  const struct {
    const char* batch;
    int32_t style;
    bool jobList;
    std::vector<std::string> made;  // in the output folder
    std::string clash;              // the result named in the alert, or none
  } cases[] = {
      {"names combined", 1, false, {"f1b.png", "f2b.png"}, "f1b.png"},
      {"folders", 3, false, {"b/f1.png", "b/f2.png"}, "b/f1.png"},
      {"numbered", 2, false, {"BatchFile1.png", "BatchFile2.png", "BatchFile3.png"}, ""},
      {"job list", 1, true, {"f1b.png"}, "f1b.png"},
  };
  int stops = 0;
  size_t passes = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.batch);
    emptyOutputFolder();
    if (c.jobList) std::ofstream(fg_ / "jobs.xml") << jobs;
    // A fresh controller each time: a job list is read once per run of the application.
    BatchController& batch = anotherRun();
    batch.setPLVFolder("");
    batch.setOutputStyle(c.style);
    batch.setUseJobList(c.jobList);
    const size_t alerts = alerts_.shown().size();
    ASSERT_TRUE(batch.start());
    ASSERT_TRUE(sink_.waitForStops(++stops));

    EXPECT_EQ(stages_.passes().size() - passes, c.made.size());
    passes = stages_.passes().size();
    std::set<std::string> made;
    for (const auto& entry : fs::recursive_directory_iterator(out_))
      if (entry.path().extension() == ".png" && entry.path().parent_path().filename() != "Thumbs")
        made.insert(entry.path().lexically_relative(out_).string());
    EXPECT_EQ(made, std::set<std::string>(c.made.begin(), c.made.end()));
    EXPECT_EQ(batch.skippedResults(), c.clash.empty() ? 0 : 1);
    if (c.clash.empty()) {
      EXPECT_EQ(alerts_.shown().size(), alerts);
      continue;
    }
    ASSERT_EQ(alerts_.shown().size(), alerts + 1);
    const std::string message = alerts_.shown().back().message;
    EXPECT_NE(message.find((out_ / c.clash).string()), std::string::npos) << message;
    // The skipped combination is not recorded as made.
    for (const std::string& key : historyIn(out_)) EXPECT_EQ(key.find("f1.png"), std::string::npos) << key;
  }
}

// Photos of one name in two file types: the first run makes f1.jpg's result and rightly skips f1.png's.
// A later Start, in this run of the application or the next, must not render f1.png into the name
// f1.jpg's result holds; f1.jpg's own result, made again, may replace it.
TEST_F(BatchRunTest, ALaterStartNeverReplacesTheResultOfAnotherPhoto) {
  ASSERT_TRUE(testimages::writeImageFile(testimages::portrait(60, 90, 3).image,
                                         QString::fromStdString((fg_ / "f1.png").string())));
  for (const char* name : {"s1.plv", "s2.plv"}) fs::remove(plv_ / name);
  const struct {
    const char* later;
    bool restart;
  } cases[] = {{"a second Start", false}, {"a restart", true}};
  int stops = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.later);
    emptyOutputFolder();
    BatchController* batch = &anotherRun();
    ASSERT_TRUE(batch->start());
    ASSERT_TRUE(sink_.waitForStops(++stops));
    const fs::path f1Result = out_ / "f1b.png";
    const std::vector<fs::path> made{f1Result, out_ / "Thumbs" / "TQTQf1b.png", out_ / "f2b.png"};
    std::map<fs::path, Version> before;
    for (const fs::path& file : made) before[file] = versionOf(file);
    ASSERT_TRUE(before[f1Result].identity.has_value());
    EXPECT_EQ(historyIn(out_), (std::vector<std::string>{"f1.jpgb.jpgUseCurrent", "f2.jpgb.jpgUseCurrent"}));
    const size_t passes = stages_.passes().size(), alerts = alerts_.shown().size();

    if (c.restart) batch = &anotherRun();
    ASSERT_TRUE(batch->start());
    ASSERT_TRUE(sink_.waitForStops(++stops));
    EXPECT_EQ(stages_.passes().size(), passes);
    for (const fs::path& file : made) EXPECT_TRUE(versionOf(file) == before[file]) << file;
    ASSERT_EQ(alerts_.shown().size(), alerts + 1);
    const std::string message = alerts_.shown().back().message;
    EXPECT_NE(message.find(f1Result.string() + " (from f1.png)"), std::string::npos) << message;
    EXPECT_EQ(batch->skippedResults(), 1);
    EXPECT_EQ(sink_.skipped(), 1);
    for (const std::string& key : historyIn(out_)) EXPECT_EQ(key.find("f1.png"), std::string::npos) << key;

    // f1.jpg's history entry removed: its result is made again over its own earlier one.
    ASSERT_TRUE(
        writeStringArrayPropertyList((out_ / kBatchHistoryFileName).string(), {"f2.jpgb.jpgUseCurrent"}));
    ASSERT_TRUE(batch->start());
    ASSERT_TRUE(sink_.waitForStops(++stops));
    ASSERT_EQ(stages_.passes().size(), passes + 1);
    EXPECT_EQ(stages_.passes().back().foreground, (fg_ / "f1.jpg").string());
    EXPECT_NE(versionOf(f1Result).identity, before[f1Result].identity);
    EXPECT_TRUE(versionOf(out_ / "f2b.png") == before[out_ / "f2b.png"]);
    EXPECT_EQ(batch->skippedResults(), 1);
  }
}

TEST_F(BatchRunTest, ANewPhotoUnderTheNameOfADeletedResultIsKeyed) {
  controller_->setOutputFolder(fg_.string());
  controller_->setPLVFolder("");
  controller_->setOutputType(1);
  ASSERT_TRUE(controller_->start());
  ASSERT_TRUE(sink_.waitForStops(1));
  ASSERT_TRUE(fs::exists(fg_ / "f1b.jpg"));
  EXPECT_EQ(controller_->ShowBatchStatus(), 2);

  fs::remove(fg_ / "f1b.jpg");
  ASSERT_TRUE(testimages::writeImageFile(testimages::portrait(60, 90, 5).image,
                                         QString::fromStdString((fg_ / "f1b.jpg").string())));
  EXPECT_EQ(controller_->ShowBatchStatus(), 3);
  ASSERT_TRUE(controller_->start());
  ASSERT_TRUE(sink_.waitForStops(2));
  const std::vector<Pass> passes = stages_.passes();
  ASSERT_EQ(passes.size(), 3u);
  EXPECT_EQ(passes.back().foreground, (fg_ / "f1b.jpg").string());
  EXPECT_TRUE(fs::exists(fg_ / "f1bb.jpg"));
}

TEST_F(BatchRunTest, ARecordNamingFilesOutsideItsFolderHidesNoPhoto) {
  ASSERT_TRUE(writeStringArrayPropertyList((out_ / kBatchResultsFileName).string(),
                                           {(fg_ / "f1.jpg").string(), "../fg/f2.jpg", "../bg/b.jpg"}));
  EXPECT_EQ(controller_->ShowBatchStatus(), 4);
}

TEST_F(BatchRunTest, AnEarlierOutputFolderReadForPhotosHasItsResultsLeftOut) {
  controller_->setPLVFolder("");
  ASSERT_TRUE(controller_->start());
  ASSERT_TRUE(sink_.waitForStops(1));
  ASSERT_TRUE(fs::exists(out_ / "f1b.png"));
  ASSERT_TRUE(testimages::writeImageFile(testimages::portrait(60, 90, 6).image,
                                         QString::fromStdString((out_ / "mine.jpg").string())));
  const fs::path next = temp_.root() / "next";
  fs::create_directories(next);
  controller_->setForegroundFolder(out_.string());
  controller_->setOutputFolder(next.string());
  EXPECT_EQ(controller_->ShowBatchStatus(), 1);
}

// A record that cannot be read is kept under a name of its own and named before the start; the batch
// begins a new record, and nothing a link at the record's name points to is read or written.
TEST_F(BatchRunTest, AnUnreadableRecordIsKeptAsideAndNamedBeforeTheStart) {
  const fs::path privateFile = temp_.root() / "private.txt";
  test::writeFileBytes(privateFile, "private");
  fs::permissions(privateFile, fs::perms::owner_read | fs::perms::owner_write);
  const fs::path record = out_ / kBatchResultsFileName, aside = out_ / "BatchResults (unreadable).dat";
  const struct {
    const char* record;
    std::function<void()> plant;
    std::function<bool()> keptAside;
  } cases[] = {
      {"not a record", [&] { test::writeFileBytes(record, "not a record\x01"); },
       [&] { return test::readFileBytes(aside) == "not a record\x01"; }},
      {"a dictionary", [&] { test::writeFileBytes(record, "<plist version=\"1.0\"><dict/></plist>"); },
       [&] { return test::readFileBytes(aside) == "<plist version=\"1.0\"><dict/></plist>"; }},
      {"a link to a private file", [&] { fs::create_symlink(privateFile, record); },
       [&] { return fs::is_symlink(aside) && fs::read_symlink(aside) == privateFile; }},
      {"a named pipe", [&] { ASSERT_EQ(::mkfifo(record.c_str(), 0600), 0); },
       [&] { return fs::is_fifo(aside); }},
      {"a folder", [&] { fs::create_directory(record); }, [&] { return fs::is_directory(aside); }},
  };
  controller_->setPLVFolder("");
  int stops = 0;
  size_t passes = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.record);
    emptyOutputFolder();
    c.plant();
    const size_t alerts = alerts_.shown().size();
    ASSERT_TRUE(controller_->start());
    ASSERT_TRUE(sink_.waitForStops(++stops));

    ASSERT_EQ(alerts_.shown().size(), alerts + 1);
    EXPECT_EQ(alerts_.shown().back().title, "The record of the batch's results could not be read");
    EXPECT_NE(alerts_.shown().back().message.find(aside.string()), std::string::npos)
        << alerts_.shown().back().message;
    EXPECT_TRUE(c.keptAside());
    EXPECT_EQ(stages_.passes().size() - passes, 2u);
    passes = stages_.passes().size();
    const auto recorded = BatchResultsRecords().in(out_.string());
    EXPECT_TRUE(recorded->problem.empty()) << recorded->problem;
    EXPECT_EQ(recorded->results().size(), 4u);
    EXPECT_EQ(test::readFileBytes(privateFile), "private");
  }
}

// A history that stands but cannot be read is never taken for an empty one, which would key every
// photo again and then be written over: the Start keeps it aside, whole, under a name of its own (never
// over one kept earlier), names both in one alert, and keys and writes nothing. The next Start begins a
// new history.
TEST_F(BatchRunTest, AnUnreadableHistoryIsKeptAsideAndTheStartRefused) {
  const fs::path privateFile = temp_.root() / "private.txt", history = out_ / kBatchHistoryFileName,
                 earlier = out_ / "ForegroundHistory (unreadable).dat",
                 aside = out_ / "ForegroundHistory (unreadable 2).dat";
  test::writeFileBytes(privateFile, "private");
  controller_->setPLVFolder("");
  int stops = 0;
  for (const test::DamagedHistory& c : test::damagedHistories(privateFile)) {
    SCOPED_TRACE(c.what);
    emptyOutputFolder();
    test::writeFileBytes(earlier, "kept earlier");
    c.plant(history);
    const test::Planted planted = test::plantedAt(history);
    const size_t passes = stages_.passes().size(), shown = alerts_.shown().size();

    EXPECT_FALSE(controller_->start());
    EXPECT_TRUE(controller_->isStopped());
    ASSERT_EQ(alerts_.shown().size(), shown + 1);
    EXPECT_EQ(alerts_.shown().back().title, "The batch history could not be read");
    test::expectKeptAsideAndNamed(planted, history, aside, alerts_.shown().back(),
                                  {"The batch did not start", "results already made will be made again"});
    EXPECT_EQ(test::readFileBytes(earlier), "kept earlier");
    std::set<std::string> made = resultFilesIn(out_);
    made.erase(aside.filename());
    EXPECT_EQ(made, std::set<std::string>{earlier.filename()});
    EXPECT_FALSE(fs::exists(out_ / kBatchResultsFileName));
    EXPECT_EQ(stages_.passes().size(), passes);

    ASSERT_TRUE(controller_->start());
    ASSERT_TRUE(sink_.waitForStops(++stops));
    EXPECT_EQ(stages_.passes().size(), passes + 2);
    EXPECT_EQ(historyIn(out_), (std::vector<std::string>{"f1.jpgb.jpgUseCurrent", "f2.jpgb.jpgUseCurrent"}));
    EXPECT_EQ(test::standingAt(aside), planted.standing);
    EXPECT_EQ(test::readFileBytes(privateFile), "private");
  }
}

// A history found damaged by a later scan of a watching batch is not written over either: the batch
// stops, keeps it aside and says so, and keys no photo it recorded again.
TEST_F(BatchRunTest, AHistoryDamagedWhileWatchingStopsTheBatchAndIsKeptAside) {
  controller_->setPLVFolder("");
  controller_->setWatchAndLowResolution(true, false);
  ASSERT_TRUE(controller_->start());
  ASSERT_TRUE(sink_.waitUntilIdleAfter(2));
  ASSERT_EQ(stages_.passes().size(), 2u);
  // Replaced whole, as a program that knows nothing of the history writes it: a scan sees the old
  // history or this.
  const fs::path history = out_ / kBatchHistoryFileName, staging = temp_.root() / "staging";
  test::writeFileBytes(staging, "\x01 damaged");
  fs::rename(staging, history);

  ASSERT_TRUE(sink_.waitForStops(1));
  EXPECT_EQ(stages_.passes().size(), 2u);
  EXPECT_FALSE(fs::exists(history));
  EXPECT_EQ(test::readFileBytes(out_ / "ForegroundHistory (unreadable).dat"), "\x01 damaged");
  ASSERT_FALSE(alerts_.shown().empty());
  EXPECT_EQ(alerts_.shown().back().title, "The batch history could not be read");
  EXPECT_NE(alerts_.shown().back().message.find("The batch stopped"), std::string::npos)
      << alerts_.shown().back().message;
}

TEST_F(BatchRunTest, AStartRemovesWhatKilledSavesLeftInTheOutputFolderAndNothingElse) {
  fs::create_directories(out_ / "Thumbs");
  const fs::path leftovers[] = {test::leaveKilledSave(out_ / "f1bs1.png"),
                                test::leaveKilledSave(out_ / "Thumbs" / "TQTQf1bs1.png"),
                                test::leaveKilledSave(out_ / "f1bs1.plv")};
  const fs::path users[] = {out_ / "f1bs1.pngtmp.notes", out_ / "tmp.1.2", fg_ / "f1.jpgtmp.1.2"};
  for (const fs::path& user : users) test::writeFileBytes(user, "the user's");
  stages_.onPass = [&](size_t) { controller_->stop(); };
  ASSERT_TRUE(controller_->start());
  for (const fs::path& leftover : leftovers) {
    ASSERT_FALSE(leftover.empty());
    EXPECT_FALSE(fs::exists(leftover)) << leftover;
  }
  for (const fs::path& user : users) EXPECT_EQ(test::readFileBytes(user), "the user's") << user;
  ASSERT_TRUE(sink_.waitForStops(1));
}

TEST_F(BatchRunTest, ARestartResumesWhereTheBatchStopped) {
  stages_.onPass = [&](size_t count) {
    if (count == 2) controller_->stop();
  };
  ASSERT_TRUE(controller_->start());
  ASSERT_TRUE(sink_.waitForStops(1));
  EXPECT_EQ(historyIn(out_), std::vector<std::string>(kAllKeys.begin(), kAllKeys.begin() + 2));
  EXPECT_FALSE(fs::exists(out_ / kAllOutputs[2]));
  EXPECT_EQ(sink_.processed(), 2) << "the count after Stop is the results written";

  // The next run of the application: a new controller over the same folders (the stopped one stays
  // registered and does nothing).
  auto restarted = newController();
  restarted->registerIdleStep(idleSteps_);
  ASSERT_TRUE(restarted->start());
  ASSERT_TRUE(sink_.waitForStops(2));
  worker_->stop();
  EXPECT_EQ(sink_.processed(), 4);

  const std::vector<Pass> passes = stages_.passes();
  ASSERT_EQ(passes.size(), 4u);
  EXPECT_EQ(passes[2].noise, 22);
  EXPECT_EQ(historyIn(out_), kAllKeys);
  for (const std::string& name : kAllOutputs) EXPECT_TRUE(fs::exists(out_ / name)) << name;
}

TEST_F(BatchRunTest, AResultThatCannotBeSavedStopsTheBatchAndStaysOutOfTheHistory) {
  fs::create_directories(out_ / kAllOutputs[0]);  // a folder where the first result would go
  ASSERT_TRUE(controller_->start());
  ASSERT_TRUE(sink_.waitForStops(1));
  EXPECT_EQ(stages_.passes().size(), 1u);
  EXPECT_TRUE(historyIn(out_).empty());
  EXPECT_FALSE(alerts_.shown().empty());
}

TEST_F(BatchRunTest, AJobListRendersItsJobsWithTheirFlagsAndNamesAndRecordsNone) {
  std::ofstream(fg_ / "jobs.xml") << "<image>\n<foreground>" << (fg_ / "f2.jpg").string() << "</foreground>\n"
                                  << "<background>" << (bg_ / "b.jpg").string() << "</background>\n"
                                  << "<outputtransparency>YES</outputtransparency>\n</image>\n";
  controller_->setUseJobList(true);
  EXPECT_EQ(controller_->iTotalInBatch(), 1);
  EXPECT_TRUE(fs::exists(fg_ / "SavedXML" / "jobs.xml"));

  ASSERT_TRUE(controller_->start());
  ASSERT_TRUE(sink_.waitForStops(1));
  const std::vector<Pass> passes = stages_.passes();
  ASSERT_EQ(passes.size(), 1u);
  EXPECT_EQ(passes[0].foreground, (fg_ / "f2.jpg").string());
  EXPECT_TRUE(passes[0].transparent);
  EXPECT_TRUE(fs::exists(out_ / "f2b.png"));
  expectMask("f2b.png", passes[0]);
  EXPECT_TRUE(historyIn(out_).empty());
}

TEST_F(BatchRunTest, AFolderBatchOfDotNamedFilesWritesOnlyInsideTheOutputFolder) {
  const fs::path out = useDotNames();
  controller_->setOutputStyle(3);
  composition_->oPLVInfo->bAutoPLVSave = true;
  const std::set<std::string> before = filesUnder(temp_.root());
  ASSERT_TRUE(controller_->start());
  ASSERT_TRUE(sink_.waitForStops(1));

  ASSERT_EQ(stages_.passes().size(), 1u);
  EXPECT_TRUE(fs::exists(out / "__" / "__" / "__.png"));
  EXPECT_TRUE(fs::exists(out / "__" / "__" / "__.plv"));
  EXPECT_TRUE(fs::exists(out / "__" / "__" / "Thumbs" / "TQTQ__.png"));
  expectNewFilesInside(before, out);
  EXPECT_EQ(historyIn(out), std::vector<std::string>{"...jpg...jpg...plv"});
}

TEST_F(BatchRunTest, AJobListOfDotNamedFilesWritesOnlyInsideTheOutputFolders) {
  const fs::path out = useDotNames();
  std::ofstream(fg_ / "jobs.xml") << "<image>\n<foreground>" << (fg_ / "...jpg").string() << "</foreground>\n"
                                  << "<background>" << (bg_ / "...jpg").string() << "</background>\n"
                                  << "<outputnamestyle>createsubfolders</outputnamestyle>\n</image>\n"
                                  << "<image>\n<foreground>" << (fg_ / "...jpg").string() << "</foreground>\n"
                                  << "<outputnamestyle>outputfolderhasname</outputnamestyle>\n"
                                  << "<outputfolder>" << (out / "named" / "...jpg").string()
                                  << "</outputfolder>\n</image>\n"
                                  << "<image>\n<outputfolder>~/elsewhere</outputfolder>\n</image>\n";
  const std::set<std::string> before = filesUnder(temp_.root());
  controller_->setUseJobList(true);
  EXPECT_EQ(controller_->iTotalInBatch(), 2);
  ASSERT_TRUE(controller_->start());
  ASSERT_TRUE(sink_.waitForStops(1));

  EXPECT_EQ(stages_.passes().size(), 2u);
  EXPECT_TRUE(fs::exists(out / "__" / "__.png"));
  EXPECT_TRUE(fs::exists(out / "__" / "Thumbs" / "TQTQ__.png"));
  EXPECT_TRUE(fs::exists(out / "named" / "__.png"));
  EXPECT_TRUE(fs::exists(out / "named" / "Thumbs" / "TQTQ__.png"));
  // The job list itself moves into the foreground folder's "SavedXML"; nothing else leaves the output.
  std::set<std::string> allowed = before;
  allowed.insert((fg_ / "SavedXML" / "jobs.xml").string());
  expectNewFilesInside(allowed, out);
  EXPECT_FALSE(fs::exists("~"));
}

TEST_F(BatchRunTest, ARelativeOutputFolderIsRefused) {
  controller_->setOutputFolder("~/results");
  EXPECT_FALSE(controller_->start());
  ASSERT_EQ(alerts_.shown().size(), 1u);
  EXPECT_TRUE(controller_->isStopped());
}

TEST_F(BatchRunTest, StartingWithoutAnOutputFolderIsRefusedWithAReason) {
  controller_->setOutputFolder("");
  EXPECT_FALSE(controller_->start());
  ASSERT_EQ(alerts_.shown().size(), 1u);
  EXPECT_EQ(alerts_.shown()[0].title, "The batch needs an output folder");
  EXPECT_TRUE(controller_->isStopped());
}

TEST_F(BatchRunTest, TheHistoryLivesInTheOutputFolderOnly) {
  const std::string expected = (out_ / kBatchHistoryFileName).string();
  EXPECT_EQ(controller_->foregroundScanner().sHistoryFileName(), expected);
  controller_->setForegroundFolder(bg_.string());
  EXPECT_EQ(controller_->foregroundScanner().sHistoryFileName(), expected);
  controller_->setOutputFolder(plv_.string());
  EXPECT_EQ(controller_->foregroundScanner().sHistoryFileName(), (plv_ / kBatchHistoryFileName).string());
  controller_->setOutputFolder("");
  EXPECT_EQ(controller_->foregroundScanner().sHistoryFileName(), std::nullopt);
}

// Numbered results go on past the last one standing: a batch stopped after its first result makes the
// rest at the next Start without replacing it, a later Start adds after the last, and a photo made again
// replaces its own result.
TEST_F(BatchRunTest, ANumberedBatchStoppedAfterItsFirstResultFinishesAtTheNextStart) {
  controller_->setPLVFolder("");
  controller_->setOutputStyle(2);
  stages_.onPass = [&](size_t count) {
    if (count == 1) controller_->stop();
  };
  ASSERT_TRUE(controller_->start());
  ASSERT_TRUE(sink_.waitForStops(1));
  ASSERT_EQ(stages_.passes().size(), 1u);
  const Version first = versionOf(out_ / "BatchFile1.png");
  ASSERT_TRUE(first.identity.has_value());

  ASSERT_TRUE(controller_->start());
  ASSERT_TRUE(sink_.waitForStops(2));
  ASSERT_EQ(stages_.passes().size(), 2u);
  EXPECT_EQ(stages_.passes()[1].foreground, (fg_ / "f2.jpg").string());
  EXPECT_TRUE(fs::exists(out_ / "BatchFile2.png"));
  EXPECT_TRUE(versionOf(out_ / "BatchFile1.png") == first);
  EXPECT_EQ(controller_->skippedResults(), 0);
  EXPECT_EQ(historyIn(out_), (std::vector<std::string>{"f1.jpgb.jpgUseCurrent", "f2.jpgb.jpgUseCurrent"}));

  ASSERT_TRUE(testimages::writeImageFile(testimages::portrait(60, 90, 3).image,
                                         QString::fromStdString((fg_ / "f3.jpg").string())));
  const Version second = versionOf(out_ / "BatchFile2.png");
  ASSERT_TRUE(controller_->start());
  ASSERT_TRUE(sink_.waitForStops(3));
  ASSERT_EQ(stages_.passes().size(), 3u);
  EXPECT_TRUE(fs::exists(out_ / "BatchFile3.png"));
  EXPECT_TRUE(versionOf(out_ / "BatchFile1.png") == first);
  EXPECT_TRUE(versionOf(out_ / "BatchFile2.png") == second);

  // f1's history entry removed: its result is made again over its own file, under its own number.
  ASSERT_TRUE(writeStringArrayPropertyList((out_ / kBatchHistoryFileName).string(),
                                           {"f2.jpgb.jpgUseCurrent", "f3.jpgb.jpgUseCurrent"}));
  ASSERT_TRUE(controller_->start());
  ASSERT_TRUE(sink_.waitForStops(4));
  ASSERT_EQ(stages_.passes().size(), 4u);
  EXPECT_EQ(stages_.passes()[3].foreground, (fg_ / "f1.jpg").string());
  EXPECT_NE(versionOf(out_ / "BatchFile1.png").identity, first.identity);
  EXPECT_FALSE(fs::exists(out_ / "BatchFile4.png"));
  EXPECT_EQ(controller_->skippedResults(), 0);
  for (const auto& alert : alerts_.shown()) ADD_FAILURE() << alert.title << ": " << alert.message;
}

// Where the results land among the photos, a record that cannot be read stops the Start: without it the
// batch would take its earlier results for new photos. The record is kept aside, and the alert says so
// and what to do.
TEST_F(BatchRunTest, AnUnreadableRecordAmongThePhotosRefusesTheStart) {
  const fs::path record = fg_ / kBatchResultsFileName, aside = fg_ / "BatchResults (unreadable).dat";
  controller_->setOutputFolder(fg_.string());
  controller_->setPLVFolder("");
  controller_->setOutputType(1);
  ASSERT_TRUE(controller_->start());
  ASSERT_TRUE(sink_.waitForStops(1));
  ASSERT_EQ(stages_.passes().size(), 2u);
  const std::string whole = test::readFileBytes(record);
  const std::set<std::string> files = filesUnder(fg_);
  const struct {
    const char* record;
    std::function<void()> spoil;
  } cases[] = {
      {"replaced by garbage", [&] { test::writeFileBytes(record, "\x01\x02 not a record"); }},
      {"cut in half",
       [&] {
         // In the middle of an entry, as a cut at any byte but a line's end is.
         std::size_t half = whole.size() / 2;
         if (whole[half - 1] == '\n') ++half;
         fs::resize_file(record, half);
       }},
      {"emptied", [&] { fs::resize_file(record, 0); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.record);
    fs::remove(aside);
    test::writeFileBytes(record, whole);
    c.spoil();
    const std::string spoiled = test::readFileBytes(record);
    const size_t alerts = alerts_.shown().size();

    EXPECT_FALSE(controller_->start());
    EXPECT_TRUE(controller_->isStopped());
    ASSERT_EQ(alerts_.shown().size(), alerts + 1);
    const std::string message = alerts_.shown().back().message;
    EXPECT_EQ(alerts_.shown().back().title, "The record of the batch's results could not be read");
    EXPECT_NE(message.find(record.string()), std::string::npos) << message;
    EXPECT_NE(message.find(aside.string()), std::string::npos) << message;
    EXPECT_NE(message.find("Move the earlier results out of " + fg_.string()), std::string::npos) << message;
    EXPECT_EQ(test::readFileBytes(aside), spoiled);
  }
  worker_->stop();
  EXPECT_EQ(stages_.passes().size(), 2u);
  std::set<std::string> after = filesUnder(fg_);
  after.erase(aside.string());
  after.insert(record.string());
  EXPECT_EQ(after, files);
}

// --- Batches of other processes ---

// Run only as a child of the tests below: a batch over the folders they name, to its end or its kill.
TEST_F(BatchRunTest, ChildRunsABatch) {
  const char* batch = std::getenv(kChildBatch);
  if (batch == nullptr) GTEST_SKIP() << "run by the tests that start batches in child processes";
  std::istringstream lines(batch);
  std::string photos, backgrounds, output, projects;
  std::getline(lines, photos);
  std::getline(lines, backgrounds);
  std::getline(lines, output);
  std::getline(lines, projects);
  controller_->setBackgroundFolder(backgrounds);
  runToTheEnd(photos, output, projects == "1", 1);
}

// A batch killed again and again at moments of a result's save, then run to its end: every photo is
// made into one result, none is skipped as someone else's file and no result is taken for a photo.
TEST_F(BatchRunTest, ABatchKilledWhileSavingMakesEveryPhotoOnceInTheEnd) {
  constexpr int kPhotos = 12, kKills = 12;
  // After a result's first file appears, in milliseconds: within its save, its record and history, and
  // the next result's start.
  constexpr int kDelays[kKills] = {0, 3, 1, 8, 15, 2, 25, 5, 40, 11, 60, 20};
  const struct {
    const char* batch;
    bool projects;
    bool intoPhotos;  // the output folder is the photo folder
  } cases[] = {{"with projects", true, false}, {"without projects, into the photo folder", false, true}};
  int stops = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.batch);
    const fs::path photos = photoFolder(std::string("shots ") + c.batch, "f", kPhotos);
    const fs::path output = c.intoPhotos ? photos : temp_.root() / (std::string("out ") + c.batch);
    fs::create_directories(output);
    std::set<std::string> photoNames;
    for (int i = 1; i <= kPhotos; ++i) photoNames.insert(std::string("f") + std::to_string(i) + ".jpg");

    int kills = 0;
    for (bool finished = false; !finished && kills < kKills;) {
      const std::set<std::string> before = resultFilesIn(output, photoNames);
      const pid_t child = startChildBatch(photos, output, c.projects);
      ASSERT_GT(child, 0);
      const auto appeared = [&] {
        for (const std::string& file : resultFilesIn(output, photoNames))
          if (!before.count(file)) return true;
        return false;
      };
      int status = 0;
      while (!(finished = ::waitpid(child, &status, WNOHANG) == child) && !appeared())
        std::this_thread::sleep_for(std::chrono::microseconds(200));
      if (finished) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(kDelays[kills]));
      ::kill(child, SIGKILL);
      ASSERT_EQ(::waitpid(child, &status, 0), child);
      kills += WIFSIGNALED(status);
    }
    EXPECT_GE(kills, 10);

    const size_t alerts = alerts_.shown().size();
    runToTheEnd(photos, output, c.projects, ++stops);
    for (size_t i = alerts; i < alerts_.shown().size(); ++i)
      EXPECT_NE(alerts_.shown()[i].title, "The batch would write over its own files")
          << alerts_.shown()[i].message;
    EXPECT_EQ(controller_->skippedResults(), 0);
    std::set<std::string> expected;
    std::vector<std::string> keys;
    for (int i = 1; i <= kPhotos; ++i) {
      const std::string result = "f" + std::to_string(i) + "b";
      expected.insert({result + ".png", "Thumbs/TQTQ" + result + ".png"});
      if (c.projects) expected.insert(result + ".plv");
      keys.push_back("f" + std::to_string(i) + ".jpgb.jpgUseCurrent");
    }
    EXPECT_EQ(resultFilesIn(output, photoNames), expected);
    std::vector<std::string> history = historyIn(output);
    std::sort(history.begin(), history.end());
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(history, keys);
  }
}

// Two batches in other processes saving into one output folder at once: the record keeps the results of
// both, each as the file it saved.
TEST_F(BatchRunTest, TwoBatchesSavingIntoOneFolderKeepEachOthersResultsInTheRecord) {
  constexpr int kPhotos = 30;
  const fs::path shared = temp_.root() / "shared";
  fs::create_directories(shared);
  const fs::path first = photoFolder("first", "a", kPhotos), second = photoFolder("second", "c", kPhotos);
  const pid_t a = startChildBatch(first, shared, false), b = startChildBatch(second, shared, false);
  for (const pid_t child : {a, b}) EXPECT_EQ(test::waitForExit(child), 0);
  const std::set<std::string> made = resultFilesIn(shared);
  EXPECT_EQ(made.size(), 4u * kPhotos);
  const auto record = BatchResultsRecords().in(shared.string());
  for (const std::string& name : made) {
    const BatchResult* result = record->named(name);
    const std::optional<FileIdentity> standing = fileIdentityOf((shared / name).string(), LinkAtName::Refuse);
    EXPECT_TRUE(result != nullptr && result->made && standing && sameVersion(*result->identity, *standing))
        << name;
  }
}

}  // namespace
}  // namespace plovik
