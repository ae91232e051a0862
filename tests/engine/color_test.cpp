/*
 * Checks the conversions between RGB and HSV against fixed tables: rgb2hsv and rgb_to_hsv in one
 * direction, hsv2rgb in the other. Each table pairs a small case struct with a parameterised
 * fixture, so every row runs and fails as a test of its own. Hue is in degrees from 0 up to but
 * not including 360, and value keeps the scale of the channels. The round trip feeds the result of
 * rgb2hsv to hsv2rgb, so it also shows that the two agree on the sectors of the colour circle.
 */
#include "engine/Color.h"

#include <gtest/gtest.h>

#include <cmath>

namespace plovik {
namespace {

constexpr double kTight = 1e-9;

struct ToHsvCase {
  double red, green, blue;
  Hsv expected;
};

class Rgb2Hsv : public ::testing::TestWithParam<ToHsvCase> {};

TEST_P(Rgb2Hsv, Converts) {
  const ToHsvCase c = GetParam();
  const Hsv hsv = rgb2hsv(c.red, c.green, c.blue);
  EXPECT_NEAR(hsv.hue, c.expected.hue, kTight);
  EXPECT_NEAR(hsv.saturation, c.expected.saturation, kTight);
  // The value is the largest channel itself, so it is held to a few units in the last place, where
  // hue and saturation are divided and get kTight.
  EXPECT_DOUBLE_EQ(hsv.value, c.expected.value);
}

// Worked row: in (200, 100, 50) red is largest and the spread is 150, so hue is 60 * (100 - 50) /
// 150 = 20 and saturation is 150 / 200 = 0.75.
INSTANTIATE_TEST_SUITE_P(
    Colours, Rgb2Hsv,
    ::testing::Values(ToHsvCase{255, 0, 0, {0, 1, 255}}, ToHsvCase{0, 255, 0, {120, 1, 255}},
                      ToHsvCase{0, 0, 255, {240, 1, 255}}, ToHsvCase{200, 100, 50, {20, 0.75, 200}},
                      ToHsvCase{255, 255, 0, {60, 1, 255}},   // red wins the tie
                      ToHsvCase{0, 255, 255, {180, 1, 255}},  // green wins over blue
                      ToHsvCase{255, 0, 255, {300, 1, 255}},  // negative hue wrapped
                      ToHsvCase{255, 0, 1, {360 - 60.0 / 255, 1, 255}},
                      ToHsvCase{100, 100, 100, {0, 0, 100}},            // delta 0
                      ToHsvCase{50, 50.000001, 50, {0, 0, 50.000001}},  // spread below 0.00001
                      ToHsvCase{0, 0, 0, {0, 0, 0}}));

struct ToRgbCase {
  Hsv hsv;
  Rgb expected;
};

class Hsv2Rgb : public ::testing::TestWithParam<ToRgbCase> {};

TEST_P(Hsv2Rgb, Converts) {
  const ToRgbCase c = GetParam();
  const Rgb rgb = hsv2rgb(c.hsv.hue, c.hsv.saturation, c.hsv.value);
  EXPECT_NEAR(rgb.red, c.expected.red, kTight);
  EXPECT_NEAR(rgb.green, c.expected.green, kTight);
  EXPECT_NEAR(rgb.blue, c.expected.blue, kTight);
}

// The first six rows visit sectors 0 to 5 in turn. Hue 30 is halfway through sector 0: red keeps
// 200, blue falls to 200 * (1 - 0.5) = 100 and green is midway at 150. Hue 400 is not wrapped to
// 40, which would give green 83.3; like NaN it gives the colour of hue 0.
INSTANTIATE_TEST_SUITE_P(
    Sectors, Hsv2Rgb,
    ::testing::Values(ToRgbCase{{30, 0.5, 200}, {200, 150, 100}}, ToRgbCase{{90, 1, 100}, {50, 100, 0}},
                      ToRgbCase{{120, 1, 255}, {0, 255, 0}}, ToRgbCase{{210, 0.5, 200}, {100, 150, 200}},
                      ToRgbCase{{270, 1, 255}, {127.5, 0, 255}}, ToRgbCase{{330, 1, 100}, {100, 0, 50}},
                      ToRgbCase{{360 - 60.0 / 255, 1, 255}, {255, 0, 1}},  // hue near 360: sector 5
                      ToRgbCase{{360, 1, 255}, {255, 0, 0}},               // 360 counts as 0
                      ToRgbCase{{400, 0.5, 100}, {100, 50, 50}},
                      ToRgbCase{{200, 0, 77}, {77, 77, 77}},  // no saturation
                      ToRgbCase{{200, -1, 77}, {77, 77, 77}},
                      ToRgbCase{{std::nan(""), 0.5, 100}, {100, 50, 50}}));

TEST(Rgb2Hsv, RoundTripsThroughHsv2Rgb) {
  // The steps divide 255, so both ends of each channel are visited, in 18 * 16 * 6 = 1728 colours.
  for (int red = 0; red <= 255; red += 15)
    for (int green = 0; green <= 255; green += 17)
      for (int blue = 0; blue <= 255; blue += 51) {
        const Hsv hsv = rgb2hsv(red, green, blue);
        ASSERT_GE(hsv.hue, 0);
        ASSERT_LT(hsv.hue, 360);
        const Rgb back = hsv2rgb(hsv.hue, hsv.saturation, hsv.value);
        ASSERT_NEAR(back.red, red, 1e-9);
        ASSERT_NEAR(back.green, green, 1e-9);
        ASSERT_NEAR(back.blue, blue, 1e-9);
      }
}

struct DeltaCase {
  double red, green, blue;
  HsvDelta expected;
};

class RgbToHsv : public ::testing::TestWithParam<DeltaCase> {};

TEST_P(RgbToHsv, Converts) {
  const DeltaCase c = GetParam();
  const HsvDelta hsv = rgb_to_hsv(c.red, c.green, c.blue);
  EXPECT_NEAR(hsv.hue, c.expected.hue, kTight);
  EXPECT_NEAR(hsv.saturation, c.expected.saturation, kTight);
  EXPECT_DOUBLE_EQ(hsv.value, c.expected.value);
  EXPECT_DOUBLE_EQ(hsv.delta, c.expected.delta);
}

// Worked row: (0, -5, -3) has its maximum in red and a spread of 5, so hue is 60 * (-5 + 3) / 5 =
// -24, wrapped to 336.
INSTANTIATE_TEST_SUITE_P(
    Colours, RgbToHsv,
    ::testing::Values(DeltaCase{255, 0, 0, {0, 1, 255, 255}}, DeltaCase{200, 100, 50, {20, 0.75, 200, 150}},
                      DeltaCase{50, 200, 100, {140, 0.75, 200, 150}},
                      DeltaCase{60, 30, 120, {260, 0.75, 120, 90}},
                      DeltaCase{255, 255, 0, {60, 1, 255, 255}},   // red wins the tie
                      DeltaCase{0, 255, 255, {180, 1, 255, 255}},  // green wins over blue
                      DeltaCase{255, 0, 1, {360 - 60.0 / 255, 1, 255, 255}},
                      DeltaCase{255, 0, 255, {300, 1, 255, 255}},
                      DeltaCase{90, 90, 90, {0, 0, 90, 0}},  // delta 0
                      DeltaCase{0, 0, 0, {0, 0, 0, 0}},
                      // Any spread counts, however small, unlike rgb2hsv.
                      DeltaCase{50, 50.000001, 50, {120, 0.000001 / 50.000001, 50.000001, 50.000001 - 50}},
                      DeltaCase{0.5, 0.25, 0, {30, 1, 0.5, 0.5}},  // the scale of the inputs is kept
                      DeltaCase{0, -5, -3, {336, 0, 0, 5}}));      // never divides by a zero maximum

}  // namespace
}  // namespace plovik
