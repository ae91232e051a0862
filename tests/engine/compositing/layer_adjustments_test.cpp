/*
 * Checks the arithmetic that recolours a single pixel of a foreground or background layer, and the
 * small rules and helpers around it. The layer tests set sliders on a BitmapInfo, turn them into a
 * LayerAdjustment through derive, and pass hand-picked colours to adjustBackground or
 * adjustForeground. Expected values are worked out by hand, so a changed constant or order of
 * steps shows up as a wrong colour. The two layers differ in places, such as negative overlay and
 * the selective saturation step, which is why many tests run both. The remaining tests call the
 * light rule, the table check, the colour cap and the sharpening reference directly.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/ExpectColor.h"
#include "engine/compositing/LayerAdjustments.h"
#include "support/TempHome.h"

namespace plovik {
namespace {

// What the pass does before its loop: the selective flag from the table, then the coefficients.
LayerAdjustment derive(BitmapInfo& layer, bool foreground, bool lightApplies = false) {
  // The flag has to be written before the coefficients are derived. It lives in the layer itself,
  // so the layer is modified here and cannot be const.
  layer.bApplySelectiveColor = selectiveColorInUse(layer) ? 1 : 0;
  return foreground ? deriveForegroundAdjustment(layer, lightApplies)
                    : deriveBackgroundAdjustment(layer, lightApplies);
}

// Black, white and grey have no hue of their own, and the last sample sits at value 30, the edge
// below which the selective table leaves a pixel alone.
const Rgb kSamples[] = {{0, 0, 0},     {255, 255, 255}, {100, 100, 100}, {200, 100, 50},
                        {12, 240, 31}, {255, 0, 42.5},  {30, 10, 5}};

TEST(LayerAdjustments, NeutralLayerChangesNothingButShiftsAndOverlay) {
  BitmapInfo layer;
  const LayerAdjustment background = derive(layer, false);
  const LayerAdjustment foreground = derive(layer, true);
  EXPECT_FALSE(background.hsvSteps);
  EXPECT_FALSE(foreground.hsvSteps);
  for (const Rgb& color : kSamples) {
    // The light of 500 would brighten the colour by half if it were used. It must be ignored
    // because derive was told that no light applies.
    expectColor(adjustBackground(color, background, 500, 0), color);
    expectColor(adjustForeground(color, foreground, 500, 1, 0), color);
  }
  layer.iRedDelta = 10;
  layer.iGreenDelta = -20;
  layer.iBlueDelta = 300;
  // The shifts are added per channel and then clamped: 10 - 20 ends at 0 and 100 + 300 at 255. The
  // layer is derived again because its sliders changed after the first derivation.
  expectColor(adjustBackground({100, 10, 100}, derive(layer, false), 0, 0), {110, 0, 255});
}

struct OverlayCase {
  bool foreground;
  // Share of the overlay colour in percent. It may be negative, which pushes a background away
  // from the overlay colour and leaves a foreground as it is.
  int percent;
  Rgb expected;
};

class Overlay : public ::testing::TestWithParam<OverlayCase> {};

// At 50 percent the blue share is 255 x 50 / 100 = 127 in integers, plus half of 100, giving 177
// and not 177.5. At -10 the background keeps 110 percent of its grey, so red is 110 and blue 110 -
// 25 = 85.
TEST_P(Overlay, BlendsWithIntegerOverlayShare) {
  const OverlayCase c = GetParam();
  BitmapInfo layer;
  layer.iOverlayColorRed = 0;
  layer.iOverlayColorGreen = 0;
  layer.iOverlayColorBlue = 255;
  layer.iOverlayColorPercent = c.percent;
  const LayerAdjustment adjustment = derive(layer, c.foreground);
  const Rgb grey{100, 100, 100};
  const Rgb result =
      c.foreground ? adjustForeground(grey, adjustment, 0, 1, 0) : adjustBackground(grey, adjustment, 0, 0);
  expectColor(result, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Layers, Overlay,
                         ::testing::Values(OverlayCase{false, 50, {50, 50, 177}},
                                           OverlayCase{true, 50, {50, 50, 177}},
                                           // (255 x -10) / 100 truncates to -25
                                           OverlayCase{false, -10, {110, 110, 85}},
                                           OverlayCase{true, -10, {100, 100, 100}}));

TEST(LayerAdjustments, HueNear360FallsInSectorZero) {
  BitmapInfo layer;
  // The table holds four entries per sector, the first being a target hue whose neutral value is
  // 30 x sector. Had sector 11 been used, the hue would come out at 320 instead of 10.
  layer.iSelectiveHSI[0] = 20;        // sector 0 turns hues by +20
  layer.iSelectiveHSI[4 * 11] = 300;  // sector 11 by -30: must not be the one used
  for (bool foreground : {false, true}) {
    // Hue 350, full saturation: trunc(365) is past 360, so sector 0; 370 wraps to 10.
    const Rgb result = foreground ? adjustForeground({255, 0, 42.5}, derive(layer, true), 0, 1, 0)
                                  : adjustBackground({255, 0, 42.5}, derive(layer, false), 0, 0);
    const Hsv hsv = rgb2hsv(result.red, result.green, result.blue);
    EXPECT_NEAR(hsv.hue, 10, 1e-6) << foreground;
    EXPECT_NEAR(hsv.value, 255, 1e-6);
  }
}

TEST(LayerAdjustments, HueTurnedMoreThanOnceAroundIsWrapped) {
  BitmapInfo layer;
  layer.iHueSlider = 350;                   // 350 + 350 = 700, brought back to 340: sector 11
  layer.iSelectiveHSI[4 * 11] = 330 + 400;  // 340 - 330 + 730 = 740: one turn back still leaves 380
  const Rgb result = adjustBackground({255, 0, 42.5}, derive(layer, false), 0, 0);
  // 740 less two full turns is 20, so a single subtraction of 360 is not enough here.
  expectColor(result, hsv2rgb(20, 1, 255), 1e-6);
}

TEST(LayerAdjustments, ReduceHighlights100CapsValuesAt160) {
  BitmapInfo layer;
  layer.iReduceHighlights = 100;
  const LayerAdjustment background = derive(layer, false);
  const LayerAdjustment foreground = derive(layer, true);
  for (const Rgb& color : {Rgb{161, 161, 161}, Rgb{255, 255, 255}, Rgb{200, 100, 50}, Rgb{12, 240, 31}}) {
    // Inputs of 161 and 255 both land on 160, so this is a cap and not a proportional darkening.
    // The 150 checked further down must pass through unchanged.
    for (const Rgb& result :
         {adjustBackground(color, background, 0, 0), adjustForeground(color, foreground, 0, 1, 0)})
      EXPECT_NEAR(std::max({result.red, result.green, result.blue}), 160, 1e-9);
  }
  expectColor(adjustBackground({255, 255, 255}, background, 0, 0), {160, 160, 160});
  const Rgb below = adjustBackground({150, 150, 150}, background, 0, 0);
  EXPECT_NEAR(below.red, 150, 1e-9);
}

TEST(LayerAdjustments, SelectiveTableSparesNearWhiteAndDarkPixels) {
  BitmapInfo changed;
  changed.iKeepWhite = 20;
  for (int i = 0; i < kSelectiveSectors; ++i) {
    changed.iSelectiveHSI[4 * i] += 40;
    changed.iSelectiveHSI[4 * i + 1] = 90;
    changed.iSelectiveHSI[4 * i + 2] = 60;
    changed.iSelectiveHSI[4 * i + 3] = 80;
  }
  // The same layer with a neutral table, its HSV steps forced on: the difference is the table alone.
  BitmapInfo neutral;
  neutral.iKeepWhite = 20;
  const LayerAdjustment withTable = derive(changed, false);
  LayerAdjustment withoutTable = derive(neutral, false);
  // Both results then take the same trip through HSV, so its rounding and the other steps cancel
  // out in the comparison.
  withoutTable.hsvSteps = true;
  withoutTable.selective = true;
  // Saturation exactly 0.2 (not above iKeepWhite / 100), then value exactly 30.
  for (const Rgb& spared : {Rgb{100, 90, 80}, Rgb{30, 10, 5}, Rgb{180, 180, 180}})
    expectColor(adjustBackground(spared, withTable, 0, 0), adjustBackground(spared, withoutTable, 0, 0));
  // Saturation 0.75 and value 200 are well inside both limits, so the table must visibly change
  // this colour.
  const Rgb touched = adjustBackground({200, 100, 50}, withTable, 0, 0);
  EXPECT_GT(std::abs(touched.red - adjustBackground({200, 100, 50}, withoutTable, 0, 0).red), 10);
}

TEST(LayerAdjustments, SelectiveSaturationStepIsTwiceAsLargeOnTheForeground) {
  BitmapInfo layer;
  for (int i = 0; i < kSelectiveSectors; ++i) layer.iSelectiveHSI[4 * i + 1] = 60;
  // Every sector got the same entry, so sector 3 stands for all of them.
  EXPECT_DOUBLE_EQ(derive(layer, false).sectors[3].saturationShift, 0.1);
  EXPECT_DOUBLE_EQ(derive(layer, true).sectors[3].saturationShift, 0.2);
}

TEST(LayerAdjustments, ShadowRateZeroGivesFiniteUnchangedValues) {
  BitmapInfo layer;
  // This setting makes the curve's rate zero, where its formula (1 - exp(k v)) x 128 / (1 -
  // exp(128 k)) becomes 0 / 0. The value must then pass through instead of turning into NaN.
  layer.iEnhanseShadows = -1;
  const LayerAdjustment background = derive(layer, false);
  const LayerAdjustment foreground = derive(layer, true);
  // Without the HSV steps the curve would not be reached and the checks below would prove nothing.
  ASSERT_TRUE(background.hsvSteps);
  for (const Rgb& color : kSamples) {
    for (const Rgb& result :
         {adjustBackground(color, background, 0, 0), adjustForeground(color, foreground, 0, 1, 0)}) {
      EXPECT_TRUE(std::isfinite(result.red) && std::isfinite(result.green) && std::isfinite(result.blue));
      EXPECT_NEAR(std::max({result.red, result.green, result.blue}),
                  std::max({color.red, color.green, color.blue}), 1e-9);
    }
  }
}

TEST(LayerAdjustments, ShadowCurveLiftsDarkValues) {
  BitmapInfo layer;
  layer.iEnhanseShadows = 99;  // k = -0.05
  const Rgb result = adjustBackground({64, 64, 64}, derive(layer, false), 0, 0);
  // The curve maps 0 to 0 and 128 to 128 and lifts what lies between: 64 becomes about 123.
  const double expected = (1 - std::exp(-0.05 * 64)) * 128 / (1 - std::exp(-0.05 * 128));
  expectColor(result, {expected, expected, expected});
}

TEST(LayerAdjustments, LightScalesTheValueByTheForegroundAmount) {
  BitmapInfo layer;
  layer.iEnhanseShadows = -1;  // keeps the shadow curve out of the way
  // The light counts in thousandths: 100 gives a factor of 1.1, and a foreground amount of 0.5
  // halves the gain to 1.05.
  expectColor(adjustForeground({100, 100, 100}, derive(layer, true, true), 100, 0.5, 0), {105, 105, 105});
  expectColor(adjustBackground({100, 100, 100}, derive(layer, false, true), 100, 0), {110, 110, 110});
  expectColor(adjustBackground({100, 100, 100}, derive(layer, false, false), 100, 0), {100, 100, 100});
}

TEST(LayerAdjustments, SharpeningPushesTheValueAwayFromTheReference) {
  BitmapInfo layer;
  layer.iBrightnessSharpen = 25;
  layer.iEnhanseShadows = -1;
  const LayerAdjustment adjustment = derive(layer, false);
  ASSERT_TRUE(adjustment.needsSharpenReference());
  // 150 + (150 - 130) x 25 / 50 = 160
  expectColor(adjustBackground({150, 150, 150}, adjustment, 0, 130), {160, 160, 160});
}

struct LightRuleCase {
  int mode, applyTo;
  bool mapExists, background, foreground;
};

class LightRule : public ::testing::TestWithParam<LightRuleCase> {};

TEST_P(LightRule, DecidesWhichLayerTheMapBrightens) {
  const LightRuleCase c = GetParam();
  // Declared before the composition, so that it is in place when the composition is constructed
  // and is destroyed after it.
  test::TempHome home;
  SystemInfo composition;
  composition.iLightingMode = c.mode;
  composition.iLightingApplyTo = c.applyTo;
  EXPECT_EQ(lightAppliesToBackground(composition, c.mapExists), c.background);
  EXPECT_EQ(lightAppliesToForeground(composition, c.mapExists), c.foreground);
}

// With iLightingApplyTo 0 in mode 1 neither layer is lit by these rules, even though a map exists.
// Mode 4 lights the background at that same setting, and without a map nothing is lit.
INSTANTIATE_TEST_SUITE_P(Modes, LightRule,
                         ::testing::Values(LightRuleCase{1, 0, true, false, false},
                                           LightRuleCase{1, 1, true, false, true},
                                           LightRuleCase{1, 2, true, true, false},
                                           LightRuleCase{4, 0, true, true, false},
                                           LightRuleCase{4, 2, false, false, false}));

TEST(LayerAdjustments, SelectiveTableInUseOnlyWhenAnySectorDiffers) {
  BitmapInfo layer;
  EXPECT_FALSE(selectiveColorInUse(layer));
  // One entry of one sector, off by a single step, is enough to switch the table on.
  layer.iSelectiveHSI[4 * 7 + 3] = 49;
  EXPECT_TRUE(selectiveColorInUse(layer));
}

TEST(ColorCap, KeepsTheHueAndDropsNegatives) {
  // All channels are scaled by 255 / 510, so green falls to 127.5. Clamping each channel alone
  // would leave green at 255 and turn the orange into yellow.
  expectColor(capColor(Rgb{510, 255, -3}), {255, 127.5, 0});
  expectColor(capColor(Rgb{255, 10, 0}), {255, 10, 0});
}

TEST(SharpenReference, MeansTheNeighboursLargestBytes) {
  const PixelBufferPtr buffer = PixelBuffer::create(5, 5);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 5; ++x) {
      std::uint8_t* p = buffer->row(y) + 4 * x;
      p[x % 3] = static_cast<std::uint8_t>(10 * (y * 5 + x));  // the largest byte in a varying channel
      // Alpha is larger than any colour byte here, so counting it would drag every mean to 255.
      p[3] = 255;
    }
  // Centre: every other pixel, 10 x (0 + ... + 24 - 12) / 24.
  EXPECT_DOUBLE_EQ(sharpenReference(*buffer, 2, 2), 10.0 * (300 - 12) / 24);
  // Corner: the 8 neighbours inside (columns 0-2, rows 0-2, not the corner itself).
  EXPECT_DOUBLE_EQ(sharpenReference(*buffer, 0, 0), 10.0 * (1 + 2 + 5 + 6 + 7 + 10 + 11 + 12) / 8);
  // A lone pixel has no neighbours to average, so its own largest byte is returned, which avoids a
  // division by zero and leaves nothing to sharpen against.
  const PixelBufferPtr single = PixelBuffer::create(1, 1);
  single->row(0)[1] = 77;
  EXPECT_DOUBLE_EQ(sharpenReference(*single, 0, 0), 77);
}

}  // namespace
}  // namespace plovik
