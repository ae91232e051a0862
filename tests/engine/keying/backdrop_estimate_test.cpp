/*
 * Checks how a keying backdrop colour is estimated, using painted images whose hue, saturation and
 * means can be worked out by hand. A test paints a buffer and either passes it straight to
 * estimateBackdrop or hangs it on a SystemInfo for ComputeBaseGreen, which stores its result there
 * and in the namespace-level baseRed, baseGreen and baseBlue. Two levels are compared: one global
 * colour rebuilt from quantised peaks, and a 20 x 20 grid whose cells blend the mean of their
 * accepted pixels with that global colour. Each ComputeBaseGreen call overwrites the previous
 * result, so a test comparing two calls has to save the first.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>

#include "engine/keying/BackdropEstimate.h"
#include "platform/RowTeam.h"

namespace plovik {
namespace {

using Pixel = std::array<std::uint8_t, 3>;

// Leaves room for rounding in double arithmetic only; the quantised red 50.15 and the true mean 50
// of the same backdrop stay clearly apart.
constexpr double kTight = 1e-9;
constexpr Pixel kGrey{128, 128, 128};
// Hue 140, saturation 120 / 170 (bin 141), key 170.
constexpr Pixel kBackdrop{50, 170, 90};
// The estimate of kBackdrop: its hue, saturation bin 141 / 200 and key 170 rebuilt through the green
// sector (hue above 120: red = V - V s, blue = red + (V - red)(H - 120) / 60).
constexpr double kBackdropRed = 170 - 170 * (141 / 200.0);
constexpr double kBackdropBlue = kBackdropRed + (170 - kBackdropRed) * 20 / 60;
// Nothing looks like backdrop: hue 107, saturation 127 / 200, key 100.
constexpr double kFallbackBlue = 100 - 100 * (127 / 200.0);
// Hue 107 lies below 120, so red is the middle channel here instead of blue: 36.5 + 63.5 x 13 / 60
// = 50.258, the 13 being 120 - 107.
constexpr double kFallbackRed = kFallbackBlue + (100 - kFallbackBlue) * 13 / 60;

// Calls colour once per pixel, row by row from the left. noisyBackdrop relies on that order,
// because its callable draws from a random generator.
PixelBufferPtr paint(int width, int height, const std::function<Pixel(int x, int y)>& colour) {
  PixelBufferPtr buffer = PixelBuffer::create(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const Pixel p = colour(x, y);
      std::uint8_t* out = buffer->row(y) + 4 * x;
      out[0] = p[0];
      out[1] = p[1];
      out[2] = p[2];
      out[3] = 255;
    }
  return buffer;
}

PixelBufferPtr uniform(int width, int height, Pixel colour) {
  return paint(width, height, [&](int, int) { return colour; });
}

// Turns a green backdrop into the equivalent blue one: (50, 170, 90) becomes (50, 90, 170). Red
// stays in place.
PixelBufferPtr exchangeGreenAndBlue(const PixelBuffer& source) {
  return paint(source.width(), source.height(), [&](int x, int y) {
    const std::uint8_t* p = source.row(y) + 4 * x;
    return Pixel{p[0], p[2], p[1]};
  });
}

void expectCell(const BackdropEstimate& e, int cell, double red, double green, double blue) {
  EXPECT_NEAR(e.gridRed[cell], red, kTight) << "cell " << cell;
  EXPECT_NEAR(e.gridGreen[cell], green, kTight) << "cell " << cell;
  EXPECT_NEAR(e.gridBlue[cell], blue, kTight) << "cell " << cell;
}

// Compares doubles exactly on purpose: a sum whose rounding depended on how the work was divided
// would differ in its last bits and fail here.
void expectSame(const BackdropEstimate& a, const BackdropEstimate& b) {
  EXPECT_EQ(a.peakHue, b.peakHue);
  EXPECT_EQ(a.peakSaturationBin, b.peakSaturationBin);
  EXPECT_EQ(a.red, b.red);
  EXPECT_EQ(a.green, b.green);
  EXPECT_EQ(a.blue, b.blue);
  EXPECT_EQ(a.gridRed, b.gridRed);
  EXPECT_EQ(a.gridGreen, b.gridGreen);
  EXPECT_EQ(a.gridBlue, b.gridBlue);
  EXPECT_EQ(a.gridCount, b.gridCount);
}

TEST(BackdropEstimate, WithoutBackdropPixelsEveryCellTakesTheFallbackColour) {
  auto si = std::make_unique<SystemInfo>();
  si->pForegroundBitmapInfo->pBitmapDataLowRes = uniform(40, 30, kGrey);
  for (const bool withBuffer : {true, false}) {
    // The second round drops the preview for good, so the grey buffer has to be tried first. A
    // missing buffer must give the same fallback as one without backdrop.
    if (!withBuffer) si->pForegroundBitmapInfo->pBitmapDataLowRes.reset();
    ComputeBaseGreen(*si, 0);
    EXPECT_NEAR(si->baseRed, 50.2583333333, 1e-9);
    EXPECT_NEAR(si->baseRed, kFallbackRed, kTight);
    EXPECT_DOUBLE_EQ(si->baseGreen, 100);
    EXPECT_DOUBLE_EQ(si->baseBlue, 36.5);
    EXPECT_EQ(plovik::baseRed, si->baseRed);
    EXPECT_EQ(plovik::baseGreen, si->baseGreen);
    EXPECT_EQ(plovik::baseBlue, si->baseBlue);
    for (int cell = 0; cell < kBackdropGridCells; ++cell) {
      ASSERT_EQ(si->iBaseRedArray[cell], si->baseRed);
      ASSERT_EQ(si->iBaseGreenArray[cell], 100);
      ASSERT_EQ(si->iBaseBlueArray[cell], 36.5);
      ASSERT_EQ(si->iBaseArrayCount[cell], 0);
    }
  }
}

TEST(BackdropEstimate, AUniformBackdropGivesItsQuantisedColourAndCellsTheirMean) {
  // 60 x 40: every cell is 3 x 2 pixels, the average, so a covered cell keeps its own mean.
  const BackdropEstimate e = estimateBackdrop(uniform(60, 40, kBackdrop).get(), 1, false);
  EXPECT_EQ(e.peakHue, 140);
  EXPECT_EQ(e.peakSaturationBin, 141);
  EXPECT_NEAR(e.red, kBackdropRed, kTight);
  EXPECT_NEAR(e.red, 50.15, 1e-9);
  EXPECT_DOUBLE_EQ(e.green, 170);
  EXPECT_NEAR(e.blue, kBackdropBlue, kTight);
  EXPECT_NEAR(e.blue, 90.1, 1e-9);
  // 2400 pixels over 400 cells average 6, so a full cell has weight 6 / 6 = 1 and shows the
  // painted 50 and 90, not the quantised 50.15 and 90.1.
  for (int cell = 0; cell < kBackdropGridCells; ++cell) {
    EXPECT_EQ(e.gridCount[cell], 6);
    expectCell(e, cell, 50, 170, 90);
  }
}

TEST(BackdropEstimate, GridCellsFollowALeftToRightLightingGradient) {
  // 100 x 40: cells of 5 x 2 pixels; band column c is lit at 110 + 6c with the same hue family.
  const auto lit = [](int x, int) {
    const int band = x / 5;
    return Pixel{std::uint8_t(30 + band), std::uint8_t(110 + 6 * band), std::uint8_t(60 + 3 * band)};
  };
  const BackdropEstimate e = estimateBackdrop(paint(100, 40, lit).get(), 1, false);
  // Every pixel counts for the key level: the mean of 110 + 6c over the twenty bands.
  EXPECT_DOUBLE_EQ(e.green, 167);
  // Each cell has all of its 10 pixels (4000 / 400), so nothing of the global 167 is mixed in: the
  // key runs from 110 in column 0 to 224 in column 19.
  for (int row = 0; row < 20; ++row)
    for (int column = 0; column < 20; ++column) {
      const int cell = 20 * row + column;
      EXPECT_EQ(e.gridCount[cell], 10);
      expectCell(e, cell, 30 + column, 110 + 6 * column, 60 + 3 * column);
    }
}

TEST(BackdropEstimate, ACellNeedsSixAcceptedPixelsToLeaveTheGlobalColour) {
  // 100 x 100, cells of 5 x 5 (the average, 25). The lower half is backdrop and sets the global
  // colour; on grey above, cell 0 holds 5 and cell 1 holds 6 pixels of a lighter backdrop whose hue
  // (155) is close enough for the grid but too far for the key level.
  constexpr Pixel lighter{60, 180, 130};
  const auto colour = [&](int x, int y) {
    if (y >= 50) return kBackdrop;
    if ((x == 0 && y < 5) || (x == 5 && y < 5) || (x == 6 && y == 0)) return lighter;
    return kGrey;
  };
  const BackdropEstimate e = estimateBackdrop(paint(100, 100, colour).get(), 1, false);
  // The eleven lighter pixels leave no trace in the global colour; had they counted for the key
  // level, green would lie above 170.
  EXPECT_NEAR(e.red, kBackdropRed, kTight);
  EXPECT_DOUBLE_EQ(e.green, 170);
  EXPECT_NEAR(e.blue, kBackdropBlue, kTight);
  EXPECT_EQ(e.gridCount[0], 5);
  expectCell(e, 0, e.red, e.green, e.blue);
  EXPECT_EQ(e.gridCount[1], 6);
  // Accepted pixels over the average cell size: 6 / 25 = 0.24, which gives a green of 0.24 x 180 +
  // 0.76 x 170 = 172.4.
  const double weight = 6.0 / 25;
  expectCell(e, 1, weight * 60 + (1 - weight) * kBackdropRed, weight * 180 + (1 - weight) * 170,
             weight * 130 + (1 - weight) * kBackdropBlue);
  EXPECT_EQ(e.gridCount[2], 0);
  expectCell(e, 2, e.red, e.green, e.blue);
  // Grid row 10 starts at y = 50, the first row of solid backdrop, so its 25 accepted pixels carry
  // full weight.
  expectCell(e, 20 * 10, 50, 170, 90);
}

TEST(BackdropEstimate, ACellLargerThanTheAverageKeepsItsOwnMean) {
  // 50 x 50: bands of 2 or 3 pixels, cells of 4, 6 or 9 pixels against an average of 6.
  const BackdropEstimate e = estimateBackdrop(uniform(50, 50, kBackdrop).get(), 1, false);
  EXPECT_EQ(e.gridCount[0], 9);
  for (int cell = 0; cell < kBackdropGridCells; ++cell) {
    // The average is 2500 / 400 cut to 6; with 6.25 a cell of 6 would come out at red 50.006. For
    // a cell of 9 the weight has to stop at 1, since 9 / 6 = 1.5 would overshoot to 49.925.
    if (e.gridCount[cell] >= 6)
      expectCell(e, cell, 50, 170, 90);
    else
      expectCell(e, cell, e.red, e.green, e.blue);
  }
}

// All three sizes have 399 pixels, one short of a pixel per cell, so the average in whole numbers
// is 0 and offers nothing to weigh a cell against. At 1 x 399 the cells in use hold about 20
// pixels each, so the six-pixel minimum alone would not keep them at the global colour.
class TinyImage : public ::testing::TestWithParam<std::array<int, 2>> {};

TEST_P(TinyImage, FewerThan400PixelsGiveTheGlobalColourEverywhere) {
  const auto [width, height] = GetParam();
  const BackdropEstimate e = estimateBackdrop(uniform(width, height, kBackdrop).get(), 1, false);
  EXPECT_NEAR(e.red, kBackdropRed, kTight);
  // The counts are still filled in although the cell colours ignore them. Their sum shows that
  // each pixel lands in exactly one cell, even where an image is narrower than the grid.
  int accepted = 0;
  for (int cell = 0; cell < kBackdropGridCells; ++cell) {
    accepted += e.gridCount[cell];
    expectCell(e, cell, e.red, e.green, e.blue);
  }
  EXPECT_EQ(accepted, width * height);
}

INSTANTIATE_TEST_SUITE_P(Sizes, TinyImage,
                         ::testing::Values(std::array<int, 2>{1, 399}, std::array<int, 2>{399, 1},
                                           std::array<int, 2>{19, 21}));

// In both images the higher value is painted in the first row, so the result has to come from the
// order of the bins and not from the order in which pixels are read.
TEST(BackdropEstimate, EqualCountsGiveTheLowerHueAndTheLowerSaturation) {
  // Hue: columns 0 and 5 of each row are sampled; hue 140 first, hue 128 below with as many.
  constexpr Pixel hue128{50, 170, 66};
  const BackdropEstimate hues =
      estimateBackdrop(paint(10, 2, [&](int, int y) { return y == 0 ? kBackdrop : hue128; }).get(), 1, false);
  EXPECT_EQ(hues.peakHue, 128);
  EXPECT_DOUBLE_EQ(hues.green, 170);
  // Saturation: both hue 150, saturations 0.75 (bin 150) first and 0.625 (bin 125) as often.
  constexpr Pixel strong{40, 160, 100}, weak{60, 160, 110};
  const BackdropEstimate saturations =
      estimateBackdrop(paint(10, 2, [&](int, int y) { return y == 0 ? strong : weak; }).get(), 1, false);
  EXPECT_EQ(saturations.peakHue, 150);
  EXPECT_EQ(saturations.peakSaturationBin, 125);
}

struct RowStepCase {
  int mode, width, height, step;
};

class BackdropRowStep : public ::testing::TestWithParam<RowStepCase> {};

TEST_P(BackdropRowStep, SamplesAbout500RowsOfASource) {
  const RowStepCase c = GetParam();
  EXPECT_EQ(backdropRowStep(c.mode, c.width, c.height), c.step);
}

// The expected steps follow the shorter side divided by 500 in whole numbers: 4000 / 500 = 8 in
// either orientation and 1000 / 500 = 2. A side of 10 would give 0, which must become 1 or the row
// loop could not advance. Mode 0 expects 1 even for a large image.
INSTANTIATE_TEST_SUITE_P(Sizes, BackdropRowStep,
                         ::testing::Values(RowStepCase{2, 6000, 4000, 8}, RowStepCase{2, 4000, 6000, 8},
                                           RowStepCase{1, 6000, 4000, 8}, RowStepCase{0, 6000, 4000, 1},
                                           RowStepCase{2, 999, 4000, 1}, RowStepCase{2, 4000, 999, 1},
                                           RowStepCase{2, 1000, 1000, 2}, RowStepCase{2, 10, 10, 1}));

TEST(BackdropEstimate, ModeZeroReadsThePreviewAndOtherModesTheSourceEveryStepthRow) {
  // Backdrop only in the odd rows: a source of 1000 x 1000 is read every second row and sees none in
  // its histograms, the same pixels as a preview are all read.
  auto si = std::make_unique<SystemInfo>();
  const PixelBufferPtr oddRows = paint(1000, 1000, [](int, int y) { return y % 2 ? kBackdrop : kGrey; });
  si->pForegroundBitmapInfo->orgBitmapData = oddRows;
  si->pForegroundBitmapInfo->pBitmapDataLowRes = uniform(20, 20, kGrey);
  ComputeBaseGreen(*si, 2);
  EXPECT_DOUBLE_EQ(si->baseGreen, 100);
  EXPECT_NEAR(si->baseRed, kFallbackRed, kTight);
  // The preview is still plain grey. Reading the source by mistake would show here, because mode 0
  // takes every row and would find the key level 170.
  ComputeBaseGreen(*si, 0);
  EXPECT_DOUBLE_EQ(si->baseGreen, 100);

  si->pForegroundBitmapInfo->pBitmapDataLowRes = oddRows;
  ComputeBaseGreen(*si, 0);
  EXPECT_DOUBLE_EQ(si->baseGreen, 170);
  EXPECT_NEAR(si->baseRed, kBackdropRed, kTight);
  EXPECT_NEAR(si->baseBlue, kBackdropBlue, kTight);
  EXPECT_EQ(plovik::baseGreen, 170);
}

// The fixed seed repeats the same noise on each call. The key channel brightens to the right and
// peaks at 189 + 60 = 249, so no value wraps in its byte.
PixelBufferPtr noisyBackdrop(int width, int height) {
  std::mt19937 random(7);
  std::uniform_int_distribution<int> spread(0, 60);
  return paint(width, height, [&](int x, int) {
    const int light = 100 + x * 90 / width;
    return Pixel{std::uint8_t(spread(random) / 2 + 20), std::uint8_t(light + spread(random)),
                 std::uint8_t(spread(random) + 30)};
  });
}

TEST(BackdropEstimate, BlueLogicOnABlueBackdropMatchesTheGreenOne) {
  const PixelBufferPtr green = noisyBackdrop(120, 90);
  const PixelBufferPtr blue = exchangeGreenAndBlue(*green);
  auto si = std::make_unique<SystemInfo>();
  si->pForegroundBitmapInfo->pBitmapDataLowRes = green;
  ComputeBaseGreen(*si, 0);
  // Saved now because the following calls write into the same SystemInfo.
  const double red = si->baseRed, key = si->baseGreen, other = si->baseBlue;
  const auto grid = si->iBaseGreenArray;
  const auto counts = si->iBaseArrayCount;

  si->pForegroundBitmapInfo->pBitmapDataLowRes = blue;
  ComputeBaseGreen(*si, 0);
  EXPECT_DOUBLE_EQ(si->baseGreen, 100) << "a blue backdrop is not found without blue logic";

  si->bUseBlueLogic = true;
  ComputeBaseGreen(*si, 0);
  // Results stay in key-channel order: under blue logic baseGreen holds the blue level and
  // baseBlue the green one, so they equal the first run without being exchanged.
  EXPECT_EQ(si->baseRed, red);
  EXPECT_EQ(si->baseGreen, key);
  EXPECT_EQ(si->baseBlue, other);
  EXPECT_EQ(si->iBaseGreenArray, grid);
  EXPECT_EQ(si->iBaseArrayCount, counts);
  // Without this, two runs that both ended in the fallback would also match.
  EXPECT_NE(key, 100);
}

TEST(BackdropEstimate, OneThreadAndEightGiveTheSameEstimate) {
  const PixelBufferPtr source = noisyBackdrop(1200, 1100);
  // The thread count outlives this test, so it is put back before the comparison.
  const int threads = rowThreads();
  setRowThreads(1);
  const BackdropEstimate alone = estimateBackdrop(source.get(), 2, false);
  setRowThreads(8);
  const BackdropEstimate shared = estimateBackdrop(source.get(), 2, false);
  setRowThreads(threads);
  expectSame(alone, shared);
}

}  // namespace
}  // namespace plovik
