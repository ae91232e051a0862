// Every slider of the pages: moving it stores the converted value, and a refresh after the slider was
// moved elsewhere shows the same position again.
#include <functional>

#include "PagesFixture.h"
#include "ui/control/PanelControls.h"

namespace plovik::test {
namespace {

// One table row. The slider is looked up on the page of item, activeBitmap chooses the layer (0
// foreground, 1 background), position is the raw slider value, and field reads back the number
// that must equal stored.
struct RoundTrip {
  int item;
  const char* slider;
  int activeBitmap;
  int position;
  std::function<double(SystemInfo&)> field;
  double stored;
};

// These three read an integer field of one layer as a double, so that integer and floating-point
// settings fit the same table and the same comparison.
double fg(SystemInfo& s, Relaxed<int> BitmapInfo::*f) { return (*s.pForegroundBitmapInfo).*f; }
double bg(SystemInfo& s, Relaxed<int> BitmapInfo::*f) { return (*s.pBackgroundBitmapInfo).*f; }
double comb(SystemInfo& s, Relaxed<int> BitmapInfo::*f) { return (*s.pCombinedBitmapInfo).*f; }

using B = BitmapInfo;

// Positions are converted by offset or scale. Brightness and saturation subtract 100 (150 gives
// 50), the colour deltas subtract 200 (250 gives 50), and sliderCooling subtracts 180 (300 gives
// 120). Tilt is (position - 900) / 10, so 905 gives 0.5. Scale is (position - 10000) / 8000, so
// 26000 gives 2.0 and 14000 gives 0.5. The other rows store the position as it is. Clip rows read
// the composition itself and keying rows read the combined bitmap, whichever layer is active.
const RoundTrip kRoundTrips[] = {
    {kBrightnessItem, "sliderBrightness", 0, 150, [](SystemInfo& s) { return fg(s, &B::iBrightness); }, 50},
    {kBrightnessItem, "sliderBrightness", 1, 0, [](SystemInfo& s) { return bg(s, &B::iBrightness); }, -100},
    {kBrightnessItem, "sliderContrast", 0, 70, [](SystemInfo& s) { return fg(s, &B::iContrast); }, 70},
    {kBrightnessItem, "sliderBrightnessSat", 1, 20, [](SystemInfo& s) { return bg(s, &B::iBrightnessSat); },
     -80},
    {kBrightnessItem, "sliderEnhanseShadows", 0, 30, [](SystemInfo& s) { return fg(s, &B::iEnhanseShadows); },
     30},
    {kBrightnessItem, "sliderReduceHighlights", 0, 100,
     [](SystemInfo& s) { return fg(s, &B::iReduceHighlights); }, 100},
    {kBrightnessItem, "sliderBrightnessSharpen", 1, 5,
     [](SystemInfo& s) { return bg(s, &B::iBrightnessSharpen); }, 5},
    {kColorItem, "sliderRedDelta", 0, 0, [](SystemInfo& s) { return fg(s, &B::iRedDelta); }, -200},
    {kColorItem, "sliderBlueDelta", 1, 400, [](SystemInfo& s) { return bg(s, &B::iBlueDelta); }, 200},
    {kColorItem, "sliderGreenDelta", 0, 250, [](SystemInfo& s) { return fg(s, &B::iGreenDelta); }, 50},
    {kColorItem, "sliderCooling", 0, 0, [](SystemInfo& s) { return fg(s, &B::iHueSlider); }, -180},
    {kColorItem, "sliderCooling", 1, 300, [](SystemInfo& s) { return bg(s, &B::iHueSlider); }, 120},
    {kColorItem, "sliderWarming", 0, 60, [](SystemInfo& s) { return fg(s, &B::iVibrance); }, 60},
    {kScaleItem, "sliderScale", 0, 26000, [](SystemInfo& s) { return s.pForegroundBitmapInfo->fScale; }, 2.0},
    {kScaleItem, "sliderScale", 1, 14000, [](SystemInfo& s) { return s.pBackgroundBitmapInfo->fScale; }, 0.5},
    {kScaleItem, "sliderScale", 0, 18000, [](SystemInfo& s) { return s.pForegroundBitmapInfo->fScale; }, 1.0},
    {kRotationItem, "sliderTilt", 0, 1200, [](SystemInfo& s) { return s.pForegroundBitmapInfo->fTilt; }, 30},
    {kRotationItem, "sliderTilt", 1, 0, [](SystemInfo& s) { return s.pBackgroundBitmapInfo->fTilt; }, -90},
    {kRotationItem, "sliderTilt", 0, 905, [](SystemInfo& s) { return s.pForegroundBitmapInfo->fTilt; }, 0.5},
    {kClipItem, "sliderClipTop", 0, 10, [](SystemInfo& s) { return double(s.iSliderClipTop); }, 10},
    {kClipItem, "sliderClipBottom", 1, 20, [](SystemInfo& s) { return double(s.iSliderClipBottom); }, 20},
    {kClipItem, "sliderClipRight", 0, 30, [](SystemInfo& s) { return double(s.iSliderClipRight); }, 30},
    {kClipItem, "sliderClipLeft", 0, 100, [](SystemInfo& s) { return double(s.iSliderClipLeft); }, 100},
    {kKeyingManualItem, "sliderAdjustBaseGreen", 0, 120,
     [](SystemInfo& s) { return comb(s, &B::sliderAdjustBaseGreen); }, 120},
    {kKeyingManualItem, "sliderRemoveGreenAreas", 0, 140,
     [](SystemInfo& s) { return comb(s, &B::sliderRemoveGreenAreas); }, 140},
    {kKeyingManualItem, "sliderRestoredDarkAreas", 0, 15,
     [](SystemInfo& s) { return comb(s, &B::sliderRestoredDarkAreas); }, 15},
    {kKeyingManualItem, "sliderWhiteAdjust", 1, 70,
     [](SystemInfo& s) { return comb(s, &B::sliderWhiteAdjust); }, 70},
    {kKeyingManualItem, "sliderGreenTintAreas", 0, 135,
     [](SystemInfo& s) { return comb(s, &B::sliderGreenTintAreas); }, 135},
    {kKeyingManualItem, "sliderTransparentcyAdjustment", 0, 85,
     [](SystemInfo& s) { return comb(s, &B::sliderTransparentcyAdjustment); }, 85},
    {kKeyingManualItem, "sliderWhiteBalance", 0, 130,
     [](SystemInfo& s) { return comb(s, &B::sliderWhiteBalance); }, 130},
};

// Each row runs in its own fixture, so a value stored by one row cannot help the next one pass.
class AdjustmentRoundTrip : public PagesFixture, public ::testing::WithParamInterface<RoundTrip> {};

TEST_P(AdjustmentRoundTrip, StoresTheConvertedValueAndShowsItAgain) {
  const RoundTrip& c = GetParam();
  si->iActiveBitmap = c.activeBitmap;
  // The pages must show the row's layer before the slider is moved, hence a refresh right after
  // the layer is chosen.
  pages.UpdateAllUI();
  QSlider* s = slider(c.item, c.slider);
  ASSERT_NE(s, nullptr);
  // A slider emits no change signal when it is set to the value it already has. Starting from the
  // opposite end of the range makes the later setValue a real move, also for rows whose position
  // is the minimum.
  const int elsewhere = c.position == s->minimum() ? s->maximum() : s->minimum();
  showValue(s, elsewhere);
  // Counted after the slider has been put elsewhere, so that the increase can come only from the
  // move under test.
  const int before = requests();

  s->setValue(c.position);
  EXPECT_DOUBLE_EQ(c.field(*si), c.stored);
  EXPECT_GT(requests(), before);

  // This displaces the slider without storing anything. If it wrote to the composition, the
  // refresh below would show the displaced position and both last checks would fail.
  showValue(s, elsewhere);
  pages.UpdateAllUI();
  EXPECT_EQ(s->value(), c.position);
  EXPECT_DOUBLE_EQ(c.field(*si), c.stored);
}

// Test names must be unique, and some sliders have several rows, so the row index is appended, as
// in sliderScale_13.
INSTANTIATE_TEST_SUITE_P(Table, AdjustmentRoundTrip, ::testing::ValuesIn(kRoundTrips), [](const auto& info) {
  return std::string(info.param.slider) + "_" + std::to_string(info.index);
});

// A slider clamps what it is given to its range, so a setting beyond either end could not be shown
// and kept as it is. The bounds here are values the ranges have to reach.
TEST(SliderRanges, CoverTheDefaultsAndTheKeyingMacroAndKeepTheTintBelow200) {
  AdjustmentPages pages;
  QWidget* manual = pages.pageForItem(kKeyingManualItem);
  const auto range = [&](const char* name) {
    auto* s = manual->findChild<QSlider*>(name);
    return std::pair{s->minimum(), s->maximum()};
  };
  // The maximum itself has to stay below 200, because a user can drag the slider all the way to
  // it.
  EXPECT_LT(range("sliderGreenTintAreas").second, 200);
  EXPECT_LE(range("sliderGreenTintAreas").first, 60);
  EXPECT_GE(range("sliderGreenTintAreas").second, 135);
  EXPECT_GE(range("sliderRemoveGreenAreas").second, 140);
  EXPECT_LE(range("sliderRemoveGreenAreas").first, 40);
  EXPECT_LE(range("sliderRestoredDarkAreas").first, 10);
  EXPECT_GE(range("sliderAdjustBaseGreen").second, 110);
  EXPECT_LE(range("sliderTransparentcyAdjustment").first, 85);
  EXPECT_GE(range("sliderTransparentcyAdjustment").second, 120);
}

}  // namespace
}  // namespace plovik::test
