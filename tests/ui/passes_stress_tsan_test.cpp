// The real passes render a generated portrait while the main thread does what a user does at the same
// time: opens photos and projects, picks overlays and a silhouette, changes the output size, moves
// sliders and looks at the size name and the labels. Under ThreadSanitizer any value both threads
// touch outside the rule of model/SettingsLock.h is reported and ends the program.
#include <gtest/gtest.h>

#include <QImage>
#include <chrono>
#include <thread>

#include "engine/passes/EngineOperations.h"
#include "engine/passes/RenderPasses.h"
#include "engine/WorkerHarness.h"
#include "model/looks/FontObjectList.h"
#include "support/FixtureFiles.h"
#include "support/SizedComposition.h"
#include "support/TempHome.h"
#include "support/TestImages.h"
#include "ui/control/OutputSizeChoice.h"
#include "workflows/files/FileActionFakes.h"
#include "workflows/files/FileActions.h"

#if defined(__SANITIZE_THREAD__) && defined(_OPENMP)
#error "The ThreadSanitizer build must not use OpenMP: its threads are invisible to the sanitizer"
#endif

namespace fs = std::filesystem;

namespace plovik::test {
namespace {

struct Source {
  std::string path;
  int width, height;
};

class PassesStress : public TempHomeTest {
 protected:
  void SetUp() override {
    using namespace testimages;
    const fs::path folder = temp_.root() / "shots";
    fs::create_directories(folder);
    const auto write = [&](const QImage& image, const char* name) {
      const std::string path = (folder / name).string();
      EXPECT_TRUE(writeImageFile(image, QString::fromStdString(path)));
      return Source{path, image.width(), image.height()};
    };
    portraits_ = {write(portrait(120, 180, 1).image, "portrait.jpg"),
                  write(portrait(150, 100, 2).image, "portrait.png")};
    scene_ = write(scene(120, 180, 3), "scene.jpg");
    overlay_ = write(scene(40, 40, 4), "overlay.png");

    si_ = sizedComposition(2, 3, 40);
    addImageSize(*si_, "Wide", 3, 2, 30);
    si_->oImageSize[0].sName = "Tall";
    si_->sImageSizeName = "Tall";
    si_->pForegroundBitmapInfo->setSourceImageFullPath(portraits_[0].path);
    si_->pBackgroundBitmapInfo->setSourceImageFullPath(scene_.path);
    // Two projects: one with the other size, an overlay, a silhouette and an image label.
    projects_.push_back((folder / "plain.plv").string());
    ASSERT_TRUE(si_->saveImageStateToXML(projects_.back()));
    si_->iSelecteImageSize = 1;
    si_->sImageSizeName = "Wide";
    si_->bHaveBackgroundOverlay = true;
    si_->sBackgroundOverlay = overlay_.path;
    si_->bOutputSilhouette = true;
    si_->sSilhouetteFileName = overlay_.path;
    auto label = std::make_shared<FontObject>();
    label->isImage = true;
    label->sText = overlay_.path;
    si_->oFontObject[0] = label;
    si_->iFontObjectCount = 1;
    projects_.push_back((folder / "dressed.plv").string());
    ASSERT_TRUE(si_->saveImageStateToXML(projects_.back()));
    ASSERT_TRUE(si_->LoadImageStateFromXML(projects_.front(), kLoadEverything));
    si_->adoptPendingObjects();
    si_->pForegroundBitmapInfo->bOrgFileChange = true;
    si_->pBackgroundBitmapInfo->bOrgFileChange = true;
    si_->StartUpdate();
  }

  // Opens a photo or a project as the foreground through the real file action.
  void open(const std::string& path) {
    dialogs_.answers.push_back(path);
    actions_->loadForeground();
  }

  std::vector<Source> portraits_;
  Source scene_, overlay_;
  std::vector<std::string> projects_;
  std::unique_ptr<SystemInfo> si_;
  FakeDialogs dialogs_;
  RecordingPanels panels_;
  std::unique_ptr<FileActions> actions_;
};

TEST_F(PassesStress, UserActionsDuringRealPassesRaceOnNothing) {
  SystemInfo& si = *si_;
  actions_ = std::make_unique<FileActions>(si, dialogs_, panels_);
  EngineWorker engine(si);
  EventLog& log = engine.log;

  // Caught up: the worker idles with no request left, after a pass that saw every change.
  const auto settle = [&] {
    log.clear();
    return log.waitFor([&](const Events& events) {
      return count(events, "idle") >= 1 && si.iCurrentThreadCount.load() > si.iNewThreadCount.load();
    });
  };

  for (int i = 0; i < 60; ++i) {
    if (i % 10 == 9) {
      open(projects_[(i / 10) % 2]);
    } else if (i % 3 == 0) {
      open(portraits_[(i / 3) % 2].path);
    }
    if (i % 4 == 1) {
      chooseOutputSize(si, (i / 4) % 2);
      si.StartUpdate();
    }
    if (i % 5 == 2) {
      dialogs_.answers.push_back(overlay_.path);
      actions_->loadOverlay(i % 2 == 0 ? OverlayKind::Background : OverlayKind::Foreground);
      dialogs_.answers.push_back(overlay_.path);
      actions_->loadEffectImage(EffectImage::Silhouette);
    }
    // Sliders: plain numbers, written as the pages write them.
    si.iSliderNoise = i % 20;
    si.pCombinedBitmapInfo->sliderAdjustBaseGreen = i % 30;
    si.pForegroundBitmapInfo->iBrightness = i % 40 - 20;
    si.pForegroundBitmapInfo->bScaleChange = true;
    si.StartUpdate();
    // What the control window and the image view read meanwhile.
    EXPECT_GE(lastImageSizeNamed(si, si.imageSizeName()), 0);
    EXPECT_LE(fontObjectsSnapshot(si).size(), 1u);
    std::this_thread::sleep_for(std::chrono::milliseconds(3));
  }
  // The last project loaded is the dressed one.
  ASSERT_TRUE(settle());
  EXPECT_EQ(si.imageSizeName(), "Wide");
  EXPECT_EQ(fontObjectsSnapshot(si).size(), 1u);

  open(portraits_[1].path);
  ASSERT_TRUE(chooseOutputSize(si, 0));
  si.StartUpdate();
  ASSERT_TRUE(settle());
  engine.worker.stop();
  EXPECT_EQ(si.pForegroundBitmapInfo->orgBitmapData->width(), portraits_[1].width);
  EXPECT_EQ(si.pForegroundBitmapInfo->orgBitmapData->height(), portraits_[1].height);
  EXPECT_EQ(si.imageSizeName(), "Tall");
  EXPECT_EQ(si.iOutputPixelWidth, 80);
  EXPECT_EQ(si.pCombinedBitmapInfo->pBitmapData->width(), 80);
  EXPECT_FALSE(si.bShowLowRes.load());
}

}  // namespace
}  // namespace plovik::test
