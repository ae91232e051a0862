// Freezing a rendered composite into the background: the freeze button's real handler, a worker with
// the engine's own stages.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QImage>
#include <QLabel>
#include <QSlider>
#include <algorithm>
#include <vector>

#include "LiveFreezeFixture.h"
#include "ProFeaturesRenderFixture.h"
#include "engine/WorkerHarness.h"

namespace plovik::test {
namespace {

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
