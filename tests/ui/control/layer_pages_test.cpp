/*
 * Checks the brightness, colour, scale and rotation pages against the layer they edit, and the
 * conversions between slider positions and stored values. iActiveBitmap picks that layer, 0 for
 * the foreground and 1 for the background. A test that changes it directly has to refresh the
 * pages before it moves a slider, so that the widgets show the right layer first. Scale refreshes
 * may also come from another thread, in which case the widget work is queued for the main thread.
 */
#include <limits>
#include <thread>

#include "PagesFixture.h"
#include "support/PumpEvents.h"
#include "ui/control/LayerSliderConversions.h"
#include "ui/control/PanelControls.h"
#include "ui/control/ScalePage.h"

namespace plovik::test {
namespace {

using LayerPages = PagesFixture;

TEST_F(LayerPages, BrightnessChangeFlagIsOffOnlyWhileEverySliderIsNeutral) {
  QSlider* sharpen = slider(kBrightnessItem, "sliderBrightnessSharpen");
  QSlider* brightness = slider(kBrightnessItem, "sliderBrightness");
  // QSlider reports only real changes, so going to 101 and back makes the handler run with the
  // neutral value. The flag must then be worked out from the sliders' positions, not latched by
  // the first move. Neutral is 100 for brightness, 0 for sharpen and 50 for contrast.
  brightness->setValue(101);
  brightness->setValue(100);
  EXPECT_FALSE(foreground().bHaveColorChange);
  sharpen->setValue(1);
  EXPECT_TRUE(foreground().bHaveColorChange);
  sharpen->setValue(0);
  EXPECT_FALSE(foreground().bHaveColorChange);
  slider(kBrightnessItem, "sliderContrast")->setValue(49);
  EXPECT_TRUE(foreground().bHaveColorChange);
}

TEST_F(LayerPages, BrightnessResetRestoresTheNeutralValuesOfTheActiveLayerOnly) {
  si->iActiveBitmap = 1;
  pages.refreshLayerPages();
  slider(kBrightnessItem, "sliderContrast")->setValue(80);
  slider(kBrightnessItem, "sliderBrightness")->setValue(160);
  // A marker in the inactive layer: the reset must leave it at 7.
  foreground().iBrightness = 7;
  button(kBrightnessItem, "buttonBrightnessReset")->click();
  EXPECT_EQ(background().iContrast, 50);
  // Brightness is stored relative to the slider's middle, so stored 0 is shown as 100 below, while
  // contrast is stored as shown.
  EXPECT_EQ(background().iBrightness, 0);
  EXPECT_FALSE(background().bHaveColorChange);
  EXPECT_EQ(foreground().iBrightness, 7);
  EXPECT_EQ(slider(kBrightnessItem, "sliderContrast")->value(), 50);
  EXPECT_EQ(slider(kBrightnessItem, "sliderBrightness")->value(), 100);
  EXPECT_TRUE(button(kBrightnessItem, "bBrightnessBackgroundRadiobutton")->isChecked());
  EXPECT_FALSE(button(kBrightnessItem, "bBrightnessForegroundRadiobutton")->isChecked());
}

TEST_F(LayerPages, CoolingSurvivesLayerSwitches) {
  si->iActiveBitmap = 1;
  pages.refreshLayerPages();
  slider(kColorItem, "sliderCooling")->setValue(300);
  // Each refresh moves the sliders in code, which can fire their handlers. A handler that wrote to
  // the wrong layer, or rounded the value, would show up as a changed hue after these switches.
  // Slider 300 is stored as 120.
  for (int active : {0, 1, 0, 1}) {
    si->iActiveBitmap = active;
    pages.refreshLayerPages();
  }
  EXPECT_EQ(background().iHueSlider, 120);
  EXPECT_EQ(slider(kColorItem, "sliderCooling")->value(), 300);
  EXPECT_EQ(foreground().iHueSlider, 0);
}

// Clicks on different pages arrive at the same two signals of AdjustmentPages: the colour and
// rotation cells make two background choices, the scale cell one foreground choice.
TEST_F(LayerPages, LayerCellsAskTheControlWindowToSwitch) {
  int foregroundChosen = 0, backgroundChosen = 0;
  QObject::connect(&pages, &AdjustmentPages::foregroundChosen, [&] { ++foregroundChosen; });
  QObject::connect(&pages, &AdjustmentPages::backgroundChosen, [&] { ++backgroundChosen; });
  button(kColorItem, "bColorBackgroundRadiobutton")->click();
  button(kRotationItem, "bRotateBackgroundRadiobutton")->click();
  button(kScaleItem, "bScaleForegroundRadiobutton")->click();
  EXPECT_EQ(backgroundChosen, 2);
  EXPECT_EQ(foregroundChosen, 1);
}

// Refreshing widgets can itself request passes. The counts are exact, so a page that gains or
// loses a request during its refresh must be reflected here.
TEST_F(LayerPages, RefreshersRequestPassesExceptScaleAndRotation) {
  int before = requests();
  pages.refreshLayerPages();
  EXPECT_EQ(requests(), before + 2);  // brightness and colour
  before = requests();
  pages.UpdateAllUI();
  EXPECT_EQ(requests(), before + 5);  // colour, brightness, clip and the manual keying page twice
}

TEST_F(LayerPages, ScaleSliderRaisesTheScaleChangeAndResetCentresTheLayer) {
  si->iActiveBitmap = 1;
  pages.refreshLayerPages();
  background().bScaleChange = false;
  // The scale slider counts in hundredths: 22000 is 220, and (220 - 100) / 80 gives 1.5.
  slider(kScaleItem, "sliderScale")->setValue(22000);
  EXPECT_DOUBLE_EQ(background().fScale, 1.5);
  // Reading the flag also clears it, so the check after the reset can only pass if the reset
  // raised it again.
  EXPECT_TRUE(background().bScaleChange.exchange(false));
  EXPECT_FALSE(foreground().bScaleChange);

  background().iOrgXoff = 120;
  background().iOrgYoff = -40;
  button(kScaleItem, "buttonScaleReset")->click();
  EXPECT_EQ(background().iOrgXoff, 0);
  EXPECT_EQ(background().iOrgYoff, 0);
  EXPECT_DOUBLE_EQ(background().fScale, 1.0);
  EXPECT_TRUE(background().bScaleChange);
  EXPECT_EQ(slider(kScaleItem, "sliderScale")->value(), 18000);
}

TEST_F(LayerPages, ScaleOutsideTheSliderRangeParksTheSliderAtItsEnd) {
  // Converting a double that does not fit to int is undefined in C++, so the scale has to be
  // limited before the cast. NaN needs its own care, since every ordered comparison with it is
  // false; it ends up at the minimum.
  foreground().fScale = 1e300;
  pages.updateScaleUI();
  EXPECT_EQ(slider(kScaleItem, "sliderScale")->value(), slider(kScaleItem, "sliderScale")->maximum());
  foreground().fScale = std::numeric_limits<double>::quiet_NaN();
  pages.updateScaleUI();
  EXPECT_EQ(slider(kScaleItem, "sliderScale")->value(), slider(kScaleItem, "sliderScale")->minimum());
}

TEST_F(LayerPages, ScaleRefreshFromAnotherThreadShowsTheLayerActiveAtTheCallWithItsLatestScale) {
  QSlider* scale = slider(kScaleItem, "sliderScale");
  si->iActiveBitmap = 1;
  background().fScale = 1.5;
  std::thread other([&] { pages.updateScaleUI(); });
  // Joining only means the call has returned. The main thread has not run its event loop yet, so
  // the slider is still untouched when the layer and the scale change below.
  other.join();
  // The blocks run later, on the main thread: they show the background (active at the call) with the
  // scale it has by then.
  si->iActiveBitmap = 0;
  background().fScale = 2.0;
  // 26000 stands for the later scale 2.0. A scale captured at the call would give 22000, for 1.5.
  EXPECT_TRUE(pumpUntil([&] { return scale->value() == 26000; }));
  EXPECT_TRUE(button(kScaleItem, "bScaleBackgroundRadiobutton")->isChecked());
  EXPECT_FALSE(button(kScaleItem, "bScaleForegroundRadiobutton")->isChecked());
}

TEST_F(LayerPages, ScaleRefreshPostedBeforeThePageIsDeletedDoesNothing) {
  // A page of its own, so that it can be destroyed while its blocks are still queued. Joining
  // before the reset makes sure they have been posted by then.
  auto owned = std::make_unique<ScalePage>();
  owned->setSystemInfo(*si);
  std::thread other([&] { owned->updateScaleUI(); });
  other.join();
  owned.reset();
  // The posted blocks find the page gone (a use-after-free would show under the sanitizers).
  QCoreApplication::processEvents();
}

struct ScaleCase {
  float slider;
  double scale;
};

class ScaleConversion : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(ScaleConversion, SliderToZoomFactorNeverBelowOneHundredth) {
  EXPECT_DOUBLE_EQ(scaleFromSlider(GetParam().slider), GetParam().scale);
}

// The factor is (slider - 100) / 80, held at 0.01 or above. Slider 140 gives 0.5; 100.75 would
// give 0.009375 and is raised to 0.01, as are zero and negative results from 100 downwards.
INSTANTIATE_TEST_SUITE_P(Table, ScaleConversion,
                         ::testing::Values(ScaleCase{180, 1.0}, ScaleCase{260, 2.0}, ScaleCase{140, 0.5},
                                           ScaleCase{500, 5.0}, ScaleCase{100.75f, 0.01},
                                           ScaleCase{100.5f, 0.01}, ScaleCase{100, 0.01}, ScaleCase{0, 0.01},
                                           ScaleCase{-50, 0.01}));

// The inverse is 100 + 80 * scale, so the smallest factor 0.01 sits at 100.8.
TEST(ScaleConversion, ZoomFactorToSlider) {
  EXPECT_DOUBLE_EQ(sliderForScale(1.0), 180);
  EXPECT_DOUBLE_EQ(sliderForScale(2.0), 260);
  EXPECT_DOUBLE_EQ(sliderForScale(0.01), 100.8);
}

// These functions work in degrees. The tilt slider on the rotation page holds ten times that
// number.
TEST(TiltConversion, SliderIsTiltPlusNinety) {
  EXPECT_DOUBLE_EQ(tiltFromSlider(90), 0);
  EXPECT_DOUBLE_EQ(tiltFromSlider(0), -90);
  EXPECT_DOUBLE_EQ(tiltFromSlider(180), 90);
  EXPECT_DOUBLE_EQ(sliderForTilt(-12.5), 77.5);
}

}  // namespace
}  // namespace plovik::test
