// Galleries on the real worker: pages, pictures, what a run leaves of the composition, and picks.
#include <gtest/gtest.h>

#include <QImageReader>
#include <algorithm>
#include <array>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <thread>

#include "engine/passes/Worker.h"
#include "support/Files.h"
#include "support/FixtureFiles.h"
#include "support/PumpEvents.h"
#include "support/RecordingAlerts.h"
#include "support/SizedComposition.h"
#include "support/TempHome.h"
#include "support/TestImages.h"
#include "workflows/batch/BatchController.h"
#include "workflows/galleries/GalleryRun.h"

namespace fs = std::filesystem;

namespace plovik {
namespace {

// Records the background and the keying slider of every pass, by kind.
class CountingStages : public PassStages {
 public:
  struct Pass {
    bool full;
    std::string background;
    int darkAreas;
  };
  void previewPass(PassContext& context) override { record(context, false); }
  void fullResolutionPass(PassContext& context) override { record(context, true); }
  std::vector<Pass> passes() {
    std::lock_guard lock(mutex_);
    return passes_;
  }

 private:
  void record(PassContext& context, bool full) {
    SystemInfo& si = context.composition;
    std::lock_guard lock(mutex_);
    passes_.push_back({full, sharedCopy(si.pBackgroundBitmapInfo->sSourceImageFullPath),
                       si.pCombinedBitmapInfo->sliderRestoredDarkAreas});
  }
  std::mutex mutex_;
  std::vector<Pass> passes_;
};

TEST(GalleryPageTest, FivePicturesMakeTwoRowsWithLinksZeroToFour) {
  std::string page = galleryPageHeader();
  for (int i = 0; i < 5; ++i) page += galleryCell(GalleryKind::Background, i, true);
  page += galleryPageEnd();
  const std::string cell =
      "<td><img width=250 height=350 src=\"GalleryFile%\"></br>"
      "<a href=\"%\"><input type=\"button\" value=\"Select\" /></a></td>";
  std::string cells;
  for (int i = 0; i < 5; ++i) {
    std::string one = cell;
    one.replace(one.find('%'), 1, std::to_string(i) + ".jpg");
    one.replace(one.find('%'), 1, std::to_string(i));
    cells += (i % 3 == 0 ? "</tr><tr>" : "") + one;
  }
  EXPECT_EQ(page,
            "<html><HEAD><meta http-equiv=\"Pragma\" content=\"no-cache\"><META HTTP-EQUIV=\"Expires\" "
            "CONTENT=\"-1\"></HEAD> <body><table border=3>" +
                cells + "</table></body></html>");
}

TEST(GalleryPageTest, CellSizeFollowsTheGalleryAndTheOutputOrientation) {
  struct Case {
    GalleryKind kind;
    bool portrait;
    const char* image;
  } cases[] = {
      {GalleryKind::Background, true, "<td><img width=250 height=350 src=\"GalleryFile4.jpg\"></br>"},
      {GalleryKind::Background, false, "<td><img width=350 height=250 src=\"GalleryFile4.jpg\"></br>"},
      {GalleryKind::Adjustment, true, "<td><img width=300 height=400 src=\"GalleryAdjFile4.jpg\"></br>"},
      {GalleryKind::Adjustment, false, "<td><img width=400 height=300 src=\"GalleryAdjFile4.jpg\"></br>"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(galleryCell(c.kind, 4, c.portrait),
              std::string(c.image) + "<a href=\"4\"><input type=\"button\" value=\"Select\" /></a></td>");
}

TEST(GalleryPresetTest, PresetsSetTheBaseValuesAndKeepTheTransparencyOfPresetEight) {
  auto si = std::make_unique<SystemInfo>();
  BitmapInfo& combined = *si->pCombinedBitmapInfo;
  combined.sliderTransparentcyAdjustment = 100;
  SelectAdjustGallerSettings(*si, 2);
  EXPECT_EQ(combined.sliderRestoredDarkAreas, 130);
  EXPECT_EQ(combined.sliderAdjustBaseGreen, 105);
  EXPECT_EQ(combined.sliderGreenTintAreas, 100);
  SelectAdjustGallerSettings(*si, 8);
  SelectAdjustGallerSettings(*si, 9);
  EXPECT_EQ(combined.sliderTransparentcyAdjustment, 120);
  EXPECT_EQ(combined.sliderWhiteBalance, 110);
  EXPECT_EQ(combined.sliderRestoredDarkAreas, 65);
  combined.bHaveBaseGreen = true;
  SelectAdjustGallerSettings(*si, 10);
  EXPECT_TRUE(si->bUseBlueLogic);
  EXPECT_FALSE(combined.bHaveBaseGreen.load());
  // Leaving blue keying needs a new estimate as well.
  combined.bHaveBaseGreen = true;
  SelectAdjustGallerSettings(*si, 1);
  EXPECT_FALSE(si->bUseBlueLogic);
  EXPECT_FALSE(combined.bHaveBaseGreen.load());
  combined.bHaveBaseGreen = true;
  SelectAdjustGallerSettings(*si, 3);
  EXPECT_TRUE(combined.bHaveBaseGreen.load());
}

class GalleryRunTest : public test::TempHomeTest {
 protected:
  void SetUp() override {
    composition_ = test::sizedComposition(1.0, 1.5, 40);
    SystemInfo& si = *composition_;
    fs::create_directories(pick_ / "sub");
    fs::create_directories(tempFolder_);
    using namespace testimages;
    for (const char* name : {"c.png", "a.jpg", "b.tif", "sub/d.jpg"})
      ASSERT_TRUE(writeImageFile(scene(30, 45, 7), QString::fromStdString((pick_ / name).string())));
    fs::copy_file(pick_ / "a.jpg", pick_ / "e.gif");  // a picture, but not of a listed type
    test::writeFileBytes(pick_ / "notes.txt", "text");
    ASSERT_TRUE(writeImageFile(scene(30, 45, 8), QString::fromStdString(original_)));
    si.oPLVInfo->sPickDirectory = pick_.string();
    si.pBackgroundBitmapInfo->setSourceImageFullPath(original_);
    si.pCombinedBitmapInfo->sliderRestoredDarkAreas = 77;
    run_ = std::make_unique<GalleryRun>(si, tempFolder_.string());
    run_->setViewer([this] { ++viewerRequests_; });
    worker_ = std::make_unique<Worker>(si, view_, stages_, std::chrono::milliseconds(1));
    run_->registerIdleSteps(idleSteps_);
    worker_->attachIdleSteps(&idleSteps_);
    worker_->StartMainThread();
  }
  void TearDown() override { worker_->stop(); }

  bool waitForViewer(int count) {
    return test::pumpUntil([&] { return viewerRequests_ >= count; });
  }
  // Waits until the worker rendered a pass matching what.
  template <class Pred>
  bool waitForPass(Pred what) {
    return test::pumpUntil([&] {
      for (const auto& pass : stages_.passes())
        if (what(pass)) return true;
      return false;
    });
  }
  bool idleAgain() {
    return test::pumpUntil([&] {
      return !composition_->bProcessingGallery.load() && !composition_->bProcessingAdjGallery.load() &&
             composition_->iCurrentThreadCount.load() == composition_->iNewThreadCount.load() + 1;
    });
  }
  std::vector<std::string> names(const std::vector<std::string>& files) {
    std::vector<std::string> paths;
    for (const std::string& file : files) paths.push_back((pick_ / file).string());
    return paths;
  }

  fs::path pick_ = temp_.root() / "pick", tempFolder_ = temp_.root() / "temp";
  std::string original_ = (temp_.root() / "original.jpg").string();
  test::RecordingAlerts alerts_;
  std::unique_ptr<SystemInfo> composition_;
  ViewInput view_;
  CountingStages stages_;
  IdleSteps idleSteps_;
  std::unique_ptr<GalleryRun> run_;
  std::unique_ptr<Worker> worker_;
  int viewerRequests_ = 0;
};

TEST_F(GalleryRunTest, BackgroundGalleryRendersPreviewsOfThePickFolderAndRestores) {
  SystemInfo& si = *composition_;
  ASSERT_TRUE(run_->LoadGalleryNamesToProcess());
  ASSERT_TRUE(waitForViewer(1));
  ASSERT_TRUE(idleAgain());
  EXPECT_EQ(viewerRequests_, 1);

  EXPECT_EQ(si.myGalleryNames, names({"a.jpg", "b.tif", "c.png"}));
  std::string page = galleryPageHeader();
  for (int i = 0; i < 3; ++i) {
    page += galleryCell(GalleryKind::Background, i, true);
    QImageReader picture(
        QString::fromStdString((tempFolder_ / galleryPictureName(GalleryKind::Background, i)).string()));
    EXPECT_EQ(picture.size(), QSize(si.iOutputPixelLowResWidth, si.iOutputPixelLowResHeight)) << i;
  }
  EXPECT_EQ(test::readFileBytes(tempFolder_ / "Gallery.htm"), page + galleryPageEnd());
  EXPECT_EQ(run_->galleryToViewPath(), (tempFolder_ / "Gallery.htm").string());
  EXPECT_TRUE(si.bHaveGallery.load());
  EXPECT_FALSE(si.bSkipHiRes.load());
  EXPECT_EQ(si.pBackgroundBitmapInfo->sourceImageFullPath(), original_);

  // Every gallery picture got a preview pass and no full pass.
  int previews = 0;
  for (const auto& pass : stages_.passes()) {
    if (pass.background.rfind(pick_.string(), 0) != 0) continue;
    EXPECT_FALSE(pass.full) << pass.background;
    ++previews;
  }
  EXPECT_GE(previews, 3);
  EXPECT_TRUE(alerts_.shown().empty());

  // Picks: only the index of a picture of the run.
  for (const char* refused : {"abc", "99", "3", "-1", "1a", "", "file:///x/Gallery.htm"})
    EXPECT_FALSE(run_->pick(refused)) << refused;
  EXPECT_EQ(si.pBackgroundBitmapInfo->sourceImageFullPath(), original_);
  EXPECT_TRUE(run_->pick("file://" + tempFolder_.string() + "/1"));
  EXPECT_EQ(si.pBackgroundBitmapInfo->sourceImageFullPath(), (pick_ / "b.tif").string());
  si.bProcessingAdjGallery = true;  // no pick while a run renders
  EXPECT_FALSE(run_->pick("0"));
  si.bProcessingAdjGallery = false;
  EXPECT_EQ(si.pBackgroundBitmapInfo->sourceImageFullPath(), (pick_ / "b.tif").string());
}

TEST_F(GalleryRunTest, AdjustmentGalleryRendersTwelvePresetsAndRestoresTheComposition) {
  SystemInfo& si = *composition_;
  si.bSkipHiRes = true;  // event mode's previews-only stays as the run found it
  ASSERT_TRUE(run_->SetupAdjustGallery());
  ASSERT_TRUE(waitForViewer(1));
  ASSERT_TRUE(idleAgain());
  for (int i = 0; i < kAdjustmentPresetCount; ++i)
    EXPECT_TRUE(fs::exists(tempFolder_ / galleryPictureName(GalleryKind::Adjustment, i))) << i;
  const std::string page = test::readFileBytes(tempFolder_ / "AdjGallery.htm");
  EXPECT_NE(page.find(galleryCell(GalleryKind::Adjustment, 11, true) + galleryPageEnd()), std::string::npos);
  EXPECT_TRUE(si.bHaveAdjGallery.load());
  EXPECT_TRUE(si.bSkipHiRes.load());
  EXPECT_EQ(si.pCombinedBitmapInfo->sliderRestoredDarkAreas, 77);
  EXPECT_FALSE(si.bUseBlueLogic);
  EXPECT_EQ(si.pBackgroundBitmapInfo->sourceImageFullPath(), original_);
  for (const auto& pass : stages_.passes()) EXPECT_FALSE(pass.full);

  EXPECT_TRUE(run_->viewingAdjustments());
  EXPECT_FALSE(run_->pick("12"));
  EXPECT_TRUE(run_->pick("10"));
  EXPECT_TRUE(si.bUseBlueLogic);
}

TEST_F(GalleryRunTest, ARestartKeepsTheOriginalComposition) {
  SystemInfo& si = *composition_;
  ASSERT_TRUE(run_->LoadGalleryNamesToProcess());
  ASSERT_TRUE(
      waitForPass([&](const CountingStages::Pass& p) { return p.background == (pick_ / "a.jpg").string(); }));
  ASSERT_TRUE(run_->LoadGalleryNamesToProcess());
  ASSERT_TRUE(waitForViewer(1));
  ASSERT_TRUE(idleAgain());
  EXPECT_EQ(si.pBackgroundBitmapInfo->sourceImageFullPath(), original_);
  EXPECT_EQ(viewerRequests_, 1);

  ASSERT_TRUE(run_->SetupAdjustGallery());
  ASSERT_TRUE(waitForPass([](const CountingStages::Pass& p) { return p.darkAreas == 10; }));
  ASSERT_TRUE(run_->SetupAdjustGallery());
  ASSERT_TRUE(waitForViewer(2));
  ASSERT_TRUE(idleAgain());
  EXPECT_EQ(si.pCombinedBitmapInfo->sliderRestoredDarkAreas, 77);
}

TEST_F(GalleryRunTest, AnUnwritablePageEndsTheRunAndTellsTheUser) {
  SystemInfo& si = *composition_;
  fs::create_directories(tempFolder_ / "Gallery.htm");  // a folder where the page should go
  ASSERT_TRUE(run_->LoadGalleryNamesToProcess());
  ASSERT_TRUE(test::pumpUntil([&] { return !alerts_.shown().empty(); }));
  ASSERT_TRUE(idleAgain());
  EXPECT_FALSE(si.bHaveGallery.load());
  EXPECT_FALSE(si.bSkipHiRes.load());
  EXPECT_EQ(si.pBackgroundBitmapInfo->sourceImageFullPath(), original_);
  EXPECT_EQ(viewerRequests_, 0);
}

TEST_F(GalleryRunTest, LinksPlantedAtThePageAndPictureNamesAreReplacedNotWrittenThrough) {
  const fs::path outside = temp_.root() / "outside";
  const std::string page = "Gallery.htm", picture = galleryPictureName(GalleryKind::Background, 0);
  for (const std::string& name : {page, picture}) {
    test::writeFileBytes(outside / name, "the user's file");
    fs::create_symlink(outside / name, tempFolder_ / name);
  }
  ASSERT_TRUE(run_->LoadGalleryNamesToProcess());
  ASSERT_TRUE(waitForViewer(1));
  ASSERT_TRUE(idleAgain());
  for (const std::string& name : {page, picture}) {
    EXPECT_EQ(test::readFileBytes(outside / name), "the user's file") << name;
    EXPECT_FALSE(fs::is_symlink(tempFolder_ / name)) << name;
  }
  EXPECT_FALSE(QImage(QString::fromStdString((tempFolder_ / picture).string())).isNull());
}

// No folder, or one without pictures, starts no run (its page would be blank): the user is told what
// to choose instead.
TEST_F(GalleryRunTest, WithoutPicturesNoRunStartsAndTheUserIsToldWhatToChoose) {
  fs::create_directories(temp_.root() / "empty");
  const std::pair<std::string, std::string> cases[] = {
      {"", "No gallery folder is chosen yet."},
      {(temp_.root() / "empty").string(),
       "The gallery folder " + (temp_.root() / "empty").string() + " holds no"},
  };
  for (const auto& [folder, says] : cases) {
    SCOPED_TRACE(folder);
    test::RecordingAlerts alerts;
    composition_->oPLVInfo->sPickDirectory = folder;
    EXPECT_FALSE(run_->LoadGalleryNamesToProcess());
    ASSERT_EQ(alerts.shown().size(), 1u);
    EXPECT_EQ(alerts.shown()[0].message.rfind(says, 0), 0u) << alerts.shown()[0].message;
    EXPECT_NE(alerts.shown()[0].message.find("Gallery folder"), std::string::npos);
    EXPECT_FALSE(composition_->bProcessingGallery.load());
    EXPECT_FALSE(composition_->bSkipHiRes.load());
  }
  EXPECT_EQ(viewerRequests_, 0);
}

TEST_F(GalleryRunTest, GalleriesAndTheBatchExcludeEachOther) {
  bool batchRunning = true;
  run_->setBatchRunning([&] { return batchRunning; });
  EXPECT_FALSE(run_->LoadGalleryNamesToProcess());
  EXPECT_FALSE(run_->SetupAdjustGallery());
  EXPECT_EQ(alerts_.shown().size(), 2u);
  EXPECT_FALSE(composition_->bProcessingGallery.load());

  batchRunning = false;
  composition_->bProcessingGallery = true;  // as a run in progress leaves it
  BatchController batch(*composition_, [] {});
  batch.setOutputFolder((temp_.root() / "out").string());
  EXPECT_FALSE(batch.start());
  EXPECT_TRUE(batch.isStopped());
  composition_->bProcessingGallery = false;
}

// A step whose run's fields do not fit together does nothing: it saves no picture, reads no name,
// moves no counter and requests no pass.
TEST(GalleryStepTest, AStepWithNoValidNextItemDoesNothing) {
  test::TempHome home;
  const fs::path tempFolder = home.root() / "temp";
  fs::create_directories(tempFolder);
  const std::vector<std::string> three = {"/pick/a.jpg", "/pick/b.jpg", "/pick/c.jpg"};
  struct Case {
    const char* what;
    GalleryKind kind;
    int next, count;
    std::vector<std::string> names;
  } cases[] = {
      {"processing set on a composition with no run", GalleryKind::Background, 0, 0, {}},
      {"the list emptied under its counters", GalleryKind::Background, 0, 3, {}},
      {"an index past the list", GalleryKind::Background, 5, 3, three},
      {"an index before the first", GalleryKind::Background, -2, 3, three},
      {"a count that is not the list's", GalleryKind::Background, 0, 2, three},
      {"an adjustment index past the presets", GalleryKind::Adjustment, 12, 12, {}},
      {"more adjustments than presets", GalleryKind::Adjustment, -1, 13, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto composition = test::sizedComposition(1.0, 1.5, 40);
    SystemInfo& si = *composition;
    si.pBackgroundBitmapInfo->setSourceImageFullPath("/original.jpg");
    const bool background = c.kind == GalleryKind::Background;
    (background ? si.iNextGalleryItem : si.iNextAdjGalleryItem) = c.next;
    (background ? si.iGalleryCount : si.iAdjGalleryCount) = c.count;
    si.myGalleryNames = c.names;
    si.sHtml = "page";
    (background ? si.bProcessingGallery : si.bProcessingAdjGallery) = true;
    const int requests = si.iNewThreadCount.load();
    const int darkAreas = si.pCombinedBitmapInfo->sliderRestoredDarkAreas;
    GalleryRun run(si, tempFolder.string());
    int viewers = 0;
    run.setViewer([&] { ++viewers; });

    background ? run.NextGalleryImageToProcess(si) : run.NextAdjustmentToProcess(si);
    QCoreApplication::processEvents();

    EXPECT_TRUE(fs::is_empty(tempFolder));
    EXPECT_EQ(si.iNewThreadCount.load(), requests);
    EXPECT_EQ(background ? si.iNextGalleryItem : si.iNextAdjGalleryItem, c.next);
    EXPECT_EQ(si.sHtml, "page");
    EXPECT_EQ(si.myGalleryNames, c.names);
    EXPECT_EQ(si.pBackgroundBitmapInfo->sourceImageFullPath(), "/original.jpg");
    EXPECT_EQ(si.pCombinedBitmapInfo->sliderRestoredDarkAreas, darkAreas);
    EXPECT_TRUE((background ? si.bProcessingGallery : si.bProcessingAdjGallery).load());
    EXPECT_EQ(viewers, 0);
  }
}

// Which state of the list each gallery step met, told by a look of its own that the worker takes
// after the gallery's step in every idle cycle: a step between two looks at one state met it whole.
// A state met twice holds the worker until the next one, so no run reaches its end under one state.
struct ListStates {
  static constexpr int kKinds = 3;
  std::mutex mutex;
  std::condition_variable changed;
  int installed = -1;             // the state the changer installed last; -1, the run as loaded
  int lastSeen = -1;              // the state the last look saw
  int metInstalled = 0;           // steps that met the installed state whole
  std::array<int, kKinds> met{};  // steps that met a state whole, by kind of state
  bool done = false;

  // The worker, after each gallery step.
  void look() {
    std::unique_lock lock(mutex);
    if (installed == lastSeen) {
      if (installed >= 0) ++met[std::size_t(installed % kKinds)];
      ++metInstalled;
      changed.notify_all();
      changed.wait(lock, [&] { return done || metInstalled < 2; });
    }
    lastSeen = installed;
  }
};

// The worker keeps stepping while another thread empties and replaces the run's list under the
// settings lock, as a restart does, at any point of a step once a step has met the state before: no
// step reads past the list, and a start afterwards still makes the whole page and restores the
// background.
TEST_F(GalleryRunTest, StepsSurviveTheListChangingUnderThem) {
  SystemInfo& si = *composition_;
  ASSERT_TRUE(run_->LoadGalleryNamesToProcess());
  const std::vector<std::string> listed = names({"a.jpg", "b.tif", "c.png"});
  // Shared: the step is registered for as long as the worker runs, past this test's end.
  auto states = std::make_shared<ListStates>();
  idleSteps_.add(IdleSteps::Kind::BackgroundGallery, [states](SystemInfo&) { states->look(); });
  std::thread changer([&] {
    for (int state = 0;; ++state) {
      {
        std::lock_guard settings(settingsMutex());
        switch (state % ListStates::kKinds) {
          case 0:  // emptied, its counters left as they were
            si.myGalleryNames = std::vector<std::string>();
            break;
          case 1:  // shortened to one picture
            si.myGalleryNames = {listed[2]};
            break;
          default:  // replaced whole, the run at its start again
            si.myGalleryNames = listed;
            si.iGalleryCount = int(listed.size());
            si.iNextGalleryItem = -1;
        }
        std::lock_guard lock(states->mutex);
        states->installed = state;
        states->metInstalled = 0;
      }
      states->changed.notify_all();
      // The next change lands wherever the worker then is, inside a step or between two.
      std::unique_lock lock(states->mutex);
      states->changed.wait(lock, [&] { return states->done || states->metInstalled > 0; });
      if (states->done) return;
    }
  });
  // Every state of the list met whole by ten steps.
  const bool stepped = test::pumpUntil([&] {
    std::lock_guard lock(states->mutex);
    return std::all_of(states->met.begin(), states->met.end(), [](int steps) { return steps >= 10; });
  });
  {
    std::lock_guard lock(states->mutex);
    states->done = true;
  }
  states->changed.notify_all();
  changer.join();
  ASSERT_TRUE(stepped);

  ASSERT_TRUE(run_->LoadGalleryNamesToProcess());
  ASSERT_TRUE(idleAgain());
  EXPECT_EQ(si.myGalleryNames, listed);
  std::string page = galleryPageHeader();
  for (int i = 0; i < 3; ++i) page += galleryCell(GalleryKind::Background, i, true);
  EXPECT_EQ(test::readFileBytes(tempFolder_ / "Gallery.htm"), page + galleryPageEnd());
  EXPECT_TRUE(si.bHaveGallery.load());
  EXPECT_EQ(si.pBackgroundBitmapInfo->sourceImageFullPath(), original_);
}

}  // namespace
}  // namespace plovik
