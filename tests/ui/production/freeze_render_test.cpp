// Freezing a rendered composite into the background: the freeze button's real handler, a worker with
// the engine's own stages.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QImage>
#include <QLabel>
#include <QSlider>
#include <QTest>
#include <algorithm>
#include <filesystem>
#include <vector>

#include "ProFeaturesRenderFixture.h"
#include "engine/WorkerHarness.h"
#include "ui/PlovikAppDelegate.h"

namespace plovik::test {
namespace {

// The colour bytes of a buffer, alpha left out.
std::vector<std::uint8_t> colours(const PixelBuffer& buffer) {
  std::vector<std::uint8_t> rgb;
  for (int y = 0; y < buffer.height(); ++y)
    for (int x = 0; x < buffer.width(); ++x) {
      const std::uint8_t* p = buffer.row(y) + 4 * x;
      rgb.insert(rgb.end(), p, p + 3);
    }
  return rgb;
}

class FreezeRenderTest : public ProFeaturesRenderTest {
 protected:
  void SetUp() override {
    QImage scene(kWidth, kHeight, QImage::Format_RGBX8888);
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) scene.setPixelColor(x, y, QColor(60 + x, 90 + y / 2, 200 - x));
    setUpScene(testimages::portrait(kWidth, kHeight, 5).image, scene);
    controls->setFeatureAvailable(Feature::Freeze, true);
  }

  // Renders until the worker idles; passes full-resolution passes must have finished on the way.
  void renderToTheEnd(std::size_t passes = 1) {
    const Events stretch = runEngineStretch(*si);
    ASSERT_EQ(count(stretch, "end:Save"), passes) << "a full-resolution pass did not finish";
  }
  QAbstractButton* button(const char* name) const {
    auto* b = controls->window()->findChild<QAbstractButton*>(name);
    if (b == nullptr) throw std::runtime_error(name);
    return b;
  }
};

TEST_F(FreezeRenderTest, TheCompositeBecomesTheBackgroundAndNothingIsAppliedTwice) {
  // A floor shadow, a sepia background with a brightness change, and the star filter with no points.
  button("buttonShadowFloor")->click();
  si->iBackgroundOutputMode = 2;
  si->pBackgroundBitmapInfo->iBrightness = 30;
  si->pBackgroundBitmapInfo->iBrightnessSharpen = 0;
  si->bStarFilerTurnOn = true;
  si->iStarFilterNumberOfPoints = 0;
  si->StartUpdate();
  renderToTheEnd();
  BitmapInfo& bg = *si->pBackgroundBitmapInfo;
  BitmapInfo& fg = *si->pForegroundBitmapInfo;
  BitmapInfo& combined = *si->pCombinedBitmapInfo;
  const auto lastFull = colours(*combined.pBitmapData);
  const auto lastPreview = colours(*combined.pBitmapDataLowRes);

  button("mainButtonFreeze")->click();
  // The pass that is frozen, then the frozen picture composited with the effects off.
  renderToTheEnd(2);
  ASSERT_TRUE(si->bBackgroundFrozen);
  pro->updateShadowEffectsUI();
  EXPECT_EQ(controls->window()->findChild<QLabel*>("textShadowType")->text(), "No Shadow Active");
  EXPECT_EQ(colours(*bg.pBitmapData), lastFull);
  EXPECT_EQ(colours(*bg.pBitmapDataLowRes), lastPreview);
  for (const PixelBufferPtr& buffer : {fg.pBitmapData, fg.pBitmapDataLowRes}) {
    const auto rgb = colours(*buffer);
    for (std::size_t i = 0; i < rgb.size(); i += 3)
      ASSERT_TRUE(rgb[i] == 35 && rgb[i + 1] == 135 && rgb[i + 2] == 80) << i / 3;
  }
  EXPECT_EQ(colours(*combined.pBitmapData), lastFull) << "the frozen picture is composited unchanged";
  EXPECT_EQ(colours(*combined.pBitmapDataLowRes), lastPreview);

  button("mainButtonFreezeClear")->click();
  EXPECT_FALSE(si->bBackgroundFrozen);
  EXPECT_FALSE(combined.bHaveBaseGreen);
  EXPECT_TRUE(bg.bHiResScaleChange);
  renderToTheEnd();
  EXPECT_EQ(colours(*combined.pBitmapDataLowRes), lastPreview) << "clearing redraws no layer";
  EXPECT_EQ(si->iHaveShadow, 1) << "no cast shadow comes back";
}

// The launched application with its own worker, showing a subject over a scene at the default output
// size: the freeze button is clicked as a user clicks it, once the pass on screen has ended.
class LiveFreezeTest : public TempHomeTest {
 protected:
  void SetUp() override {
    installStandardLists();
    const std::string subject = (temp_.root() / "subject.png").string();
    const std::string scene = (temp_.root() / "scene.png").string();
    ASSERT_TRUE(testimages::writeImageFile(testimages::portrait(600, 840, 11).image,
                                           QString::fromStdString(subject)));
    QImage picture(600, 840, QImage::Format_RGBX8888);
    for (int y = 0; y < picture.height(); ++y)
      for (int x = 0; x < picture.width(); ++x) picture.setPixelColor(x, y, QColor(x % 256, y % 256, 120));
    ASSERT_TRUE(testimages::writeImageFile(picture, QString::fromStdString(scene)));

    delegate = std::make_unique<PlovikAppDelegate>(std::chrono::milliseconds(2));
    delegate->applicationDidFinishLaunching();
    si = delegate->pMySystemInfo;
    pro = delegate->proFeaturesController;
    si->pForegroundBitmapInfo->setSourceImageFullPath(subject);
    si->pBackgroundBitmapInfo->setSourceImageFullPath(scene);
    si->pForegroundBitmapInfo->bOrgFileChange = true;
    si->pBackgroundBitmapInfo->bOrgFileChange = true;
    ASSERT_NO_FATAL_FAILURE(frameOn("radioButtonFrameSquare", Qt::red));
  }
  void TearDown() override { delegate.reset(); }

  // A frame of that shape filled with colour, through the frame panel, and the result shown.
  void frameOn(const char* shape, QColor colour) {
    QWidget* frame = pro->effectPanel(EffectPanel::Frame1);
    for (const char* cell : {shape, "radioButtonColorFrame"})
      frame->findChild<QAbstractButton*>(cell)->click();
    pro->colorChangedFrameColor(colour);
    settle();
  }
  // Waits until the worker idles and the end of its last pass has reached the controls.
  void settle() {
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          return si->iCurrentThreadCount.load() > si->iNewThreadCount.load() &&
                 button("mainButtonFreeze")->isEnabled();
        },
        20000));
    QCoreApplication::processEvents();
    ASSERT_GT(si->iCurrentThreadCount.load(), si->iNewThreadCount.load());
  }
  QAbstractButton* button(const char* name) const {
    return delegate->pMyAdjustmetnControler->window()->findChild<QAbstractButton*>(name);
  }

  std::unique_ptr<PlovikAppDelegate> delegate;
  SystemInfo* si = nullptr;
  ProFeaturesController* pro = nullptr;
};

TEST_F(LiveFreezeTest, TheFrozenBackgroundIsTheCompositeLastShownAtBothResolutions) {
  const BitmapInfo& background = *si->pBackgroundBitmapInfo;
  // Each freeze takes the picture before it, frame and all, and switches the frame off; another frame
  // is put on for the next.
  const std::pair<const char*, QColor> frames[] = {{"radioButtonFrameOval", Qt::blue},
                                                   {"radioButtonFrameHeart", Qt::yellow},
                                                   {"radioButtonFrameJagged", Qt::white}};
  for (const auto& [shape, colour] : frames) {
    SCOPED_TRACE(shape);
    const ViewFrame shown = delegate->mainViewController->mainView()->frame();
    ASSERT_TRUE(shown.preview && shown.full);
    ASSERT_FALSE(shown.lowRes) << "the full-resolution composite is on screen";
    const auto preview = colours(*shown.preview);
    const auto full = colours(*shown.full);

    button("mainButtonFreeze")->click();
    settle();
    ASSERT_TRUE(si->bBackgroundFrozen);
    EXPECT_TRUE(colours(*background.pBitmapDataLowRes) == preview) << "the frozen preview is another picture";
    EXPECT_TRUE(colours(*background.pBitmapData) == full) << "the frozen full resolution is another picture";

    frameOn(shape, colour);
  }
}

// A frame colour chosen and Freeze clicked in the same turn of the event loop, before the worker's
// post of its pass start can disable the button: what is frozen is the pass with the new colour, at
// both resolutions.
TEST_F(LiveFreezeTest, AChangeAndAFreezeInOneTurnFreezeOnePassOfTheChange) {
  const BitmapInfo& background = *si->pBackgroundBitmapInfo;
  for (int round = 0; round < 8; ++round) {
    SCOPED_TRACE(round);
    const QColor colour = QColor::fromHsv(45 * round, 220, 230);
    // One pass's pair with that frame colour.
    ASSERT_NO_FATAL_FAILURE(frameOn("radioButtonFrameSquare", colour));
    const ViewFrame shown = delegate->mainViewController->mainView()->frame();
    ASSERT_TRUE(shown.preview && shown.full);
    ASSERT_FALSE(shown.lowRes);
    const auto preview = colours(*shown.preview);
    const auto full = colours(*shown.full);
    ASSERT_NO_FATAL_FAILURE(frameOn("radioButtonFrameSquare", QColor::fromHsv((45 * round + 180) % 360, 220, 90)));

    pro->colorChangedFrameColor(colour);
    button("mainButtonFreeze")->click();
    ASSERT_NO_FATAL_FAILURE(settle());
    ASSERT_TRUE(si->bBackgroundFrozen);
    EXPECT_TRUE(colours(*background.pBitmapDataLowRes) == preview) << "the frozen preview is another picture";
    EXPECT_TRUE(colours(*background.pBitmapData) == full) << "the frozen full resolution is another picture";
    EXPECT_TRUE(pro->effectPanel(EffectPanel::Frame1)->findChild<QAbstractButton*>("radioButtonFrameNone")->isChecked())
        << "the frame panel shows the frame the freeze switched off";

    // Released, and both layers drawn from their sources again for the next round.
    si->pForegroundBitmapInfo->bOrgFileChange = true;
    si->pBackgroundBitmapInfo->bOrgFileChange = true;
    button("mainButtonFreezeClear")->click();
    ASSERT_NO_FATAL_FAILURE(settle());
  }
}

// The global-smoothing controls redraw the foreground, which the worker smooths in mode 1 before the
// next composite.
TEST(GlobalSmoothingWorkerTest, TheForegroundIsSmoothedBeforeTheNextComposite) {
  TempHome home;
  WorkerHarness harness;
  SystemInfo& si = *harness.composition;
  giveBuffers(si);
  AdjustmentControler controls;
  controls.setSystemInfo(si);
  IdleSteps idleSteps;
  ProFeaturesController pro(controls, idleSteps);
  pro.setSystemInfo(si);
  ASSERT_TRUE(harness.startAndSettle());
  QWidget* panel = pro.globalSmoothingPanel();
  const auto control = [&](const char* name) { return panel->findChild<QAbstractButton*>(name); };

  struct Case {
    const char* radio;  // nullptr: the strength slider
    bool smoothed;
  };
  for (const Case& c : {Case{"radioForegroundGlobalSmoothing", true}, Case{nullptr, true},
                        Case{"radioOutputSmoothing", false}, Case{"radioNoGlobalSmoothing", false}}) {
    SCOPED_TRACE(c.radio ? c.radio : "slider");
    if (c.radio)
      control(c.radio)->click();
    else
      panel->findChild<QSlider*>("sliderGlobalSmoothing")->setValue(si.iGlobalSmoothingLambda + 5);
    const Events stretch = harness.nextStretch();
    const auto at = [&](const char* word) { return std::find(stretch.begin(), stretch.end(), word); };
    EXPECT_EQ(count(stretch, "smooth"), c.smoothed ? 1u : 0u);
    ASSERT_NE(at("preview"), stretch.end());
    if (c.smoothed) {
      EXPECT_LT(at("smooth"), at("preview"));
    }
  }
  harness.worker.stop();
}

}  // namespace
}  // namespace plovik::test
