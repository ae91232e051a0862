// The hair colour model on small drawn previews whose bins and texture levels can be worked out by
// hand, and once through a preview pass with the engine's stages.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/passes/EngineOperations.h"
#include "engine/passes/RenderPasses.h"
#include "engine/effects/HairModel.h"
#include "platform/RowTeam.h"
#include "support/CompositeFixture.h"
#include "support/SizedComposition.h"
#include "support/TestImages.h"

namespace plovik {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Rgb = std::array<int, 3>;

constexpr Rgb kGreenBackdrop{40, 180, 60};

// A width x height picture, every pixel's colour chosen by colourAt(x, y).
Bytes picture(int width, int height, const std::function<Rgb(int, int)>& colourAt) {
  Bytes pixels(std::size_t(width) * std::size_t(height) * 4);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const Rgb c = colourAt(x, y);
      std::uint8_t* p = pixels.data() + (std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4;
      p[0] = std::uint8_t(c[0]), p[1] = std::uint8_t(c[1]), p[2] = std::uint8_t(c[2]), p[3] = 255;
    }
  }
  return pixels;
}

// The texture level the bitmap holds at (x, y), checking its three colour bytes agree and alpha is kept.
int levelAt(const Bytes& detect, int width, int x, int y) {
  const std::uint8_t* p = detect.data() + (std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4;
  EXPECT_EQ(p[1], p[0]);
  EXPECT_EQ(p[2], p[0]);
  EXPECT_EQ(p[3], 7) << "alpha is never written";
  return p[0];
}

// ---------------------------------------------------------------------------------------------------
// The hair-detect bitmap of a 20 x 20 picture over a backdrop whose key level is 180.

struct TextureCase {
  const char* name;
  std::function<Rgb(int, int)> colourAt;
  int inside, corner;  // the levels at (10, 10) and at (0, 0)
};

void PrintTo(const TextureCase& c, std::ostream* os) { *os << c.name; }

const Rgb kDark{20, 20, 20};

const TextureCase kTextures[] = {
    // Each neighbour offers the backdrop's own level: only the first differs from the pixel's grey, by
    // at least 11, and adds 80; 80 over the 80 neighbours inside, over 24 in the corner.
    {"FlatBackdrop", [](int, int) { return kGreenBackdrop; }, 8, 24},
    // Dark strands offer level 499 against the backdrop's 180: nearly every step adds 80.
    {"AlternateDarkColumns", [](int x, int) { return x % 2 == 0 ? kDark : kGreenBackdrop; }, 255, 255},
    // Every ring of the spiral crosses between strand and backdrop at fixed places: 19 on average
    // inside, 23 over the corner's 24 neighbours.
    {"DarkColumnPairs", [](int x, int) { return x % 4 < 2 ? kDark : kGreenBackdrop; }, 152, 184},
    // A subject colour offers nothing: its neighbours are only counted.
    {"SkinOnly",
     [](int, int) {
       return Rgb{180, 128, 124};
     },
     0, 0},
};

class HairTexture : public ::testing::TestWithParam<TextureCase> {};

TEST_P(HairTexture, FollowsTheSpiralOfDifferences) {
  const TextureCase& c = GetParam();
  constexpr int kSide = 20;
  HairModelInput in;
  const Bytes pixels = picture(kSide, kSide, c.colourAt);
  in.foreground = pixels.data();
  in.width = in.height = kSide;
  in.backdrop = {40, 180, 60};
  Bytes detect(pixels.size(), 7);
  std::vector<std::int32_t> levels(std::size_t(kSide) * kSide);
  ASSERT_TRUE(hairDetectBitmap(in, levels.data(), detect.data()));
  EXPECT_EQ(levelAt(detect, kSide, 10, 10), c.inside);
  EXPECT_EQ(levelAt(detect, kSide, 0, 0), c.corner);
}

INSTANTIATE_TEST_SUITE_P(Pictures, HairTexture, ::testing::ValuesIn(kTextures),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------------
// The bins, on a 60 x 100 preview: backdrop, and in columns 10-49 a band of hair (rows 40-47) over skin
// (rows 48-99).

constexpr int kWidth = 60, kHeight = 100;
constexpr Rgb kSkin{180, 128, 124};

struct BinCase {
  const char* name;
  int height;
  bool blueLogic;
  Rgb backdrop, leftHair, rightHair;  // the hair of columns 10-29 and of columns 30-49
  std::vector<HairColor> bins;
};

void PrintTo(const BinCase& c, std::ostream* os) { *os << c.name; }

const BinCase kBins[] = {
    {"OneHairColour", kHeight, false, kGreenBackdrop, {90, 60, 30}, {90, 60, 30}, {{90, 60, 30}}},
    // The two levels are as often met and nearer than 15: the redder replaces the first found.
    {"NearColoursMakeOneBinOfTheRedder",
     kHeight,
     false,
     kGreenBackdrop,
     {90, 60, 30},
     {100, 62, 32},
     {{100, 62, 32}}},
    // As often met and 37 apart: two bins, the lower red level first.
    {"FarColoursMakeTwoBins",
     kHeight,
     false,
     kGreenBackdrop,
     {90, 60, 30},
     {60, 40, 20},
     {{60, 40, 20}, {90, 60, 30}}},
    // Under blue logic the key channel is blue: the bin holds red, blue and green.
    {"BlueLogic", kHeight, true, {40, 60, 180}, {90, 30, 60}, {90, 30, 60}, {{90, 60, 30}}},
    {"NoHair", kHeight, false, kGreenBackdrop, kGreenBackdrop, kGreenBackdrop, {}},
    // Bands of P = 0 rows hold no sample.
    {"UnderTenRows", 9, false, kGreenBackdrop, {90, 60, 30}, {90, 60, 30}, {}},
};

class HairBinsFound : public ::testing::TestWithParam<BinCase> {};

TEST_P(HairBinsFound, AreTheMeanColoursOfHairAboveSkin) {
  const BinCase& c = GetParam();
  // Short pictures keep the hair at the top, with skin below it.
  const int hairTop = c.height < kHeight ? 0 : 40, skinTop = hairTop + 8;
  const Bytes pixels = picture(kWidth, c.height, [&](int x, int y) {
    if (x < 10 || x >= 50 || y < hairTop) return c.backdrop;
    if (y >= skinTop) return kSkin;
    return x < 30 ? c.leftHair : c.rightHair;
  });
  HairModelInput in;
  in.foreground = pixels.data();
  in.width = kWidth, in.height = c.height;
  in.blueLogic = c.blueLogic;
  in.backdrop = {40, 180, 60};
  in.automatic = true;
  Bytes detect(pixels.size(), 7);
  SkinModel model;
  ::testing::internal::CaptureStderr();
  const HairModelResult result = hairColorModel(model, in, detect.data());
  ::testing::internal::GetCapturedStderr();

  ASSERT_TRUE(result.complete);
  ASSERT_TRUE(result.bins.has_value());
  EXPECT_EQ(result.bins->found, !c.bins.empty());
  EXPECT_EQ(
      std::vector<HairColor>(result.bins->colours.begin(), result.bins->colours.begin() + result.bins->count),
      c.bins);
  if (c.height == kHeight) {
    // The face colour comes from the skin although the user's setting is off.
    EXPECT_EQ(model.dFaceHue, 7);
    EXPECT_EQ(model.dFaceSat, 31);
    EXPECT_EQ(model.dFaceInt, 180);
  }
}

INSTANTIATE_TEST_SUITE_P(Previews, HairBinsFound, ::testing::ValuesIn(kBins),
                         [](const auto& info) { return std::string(info.param.name); });

// The hair model's skin map takes bright pale colours whose green-to-red share lies within 16 whole
// points of the face's, where the smoothing's rule at the same tolerance, comparing the exact shares,
// does not.
TEST(HairSkinWeight, TruncatesTheShareDifference) {
  const SkinModel fixed;  // face share 75 percent
  const auto weight = [&](const SkinTolerance& tolerance) {
    return skinWeight(skinWeightConstants(fixed, false, tolerance), 200, 183, 150);  // share 91.5
  };
  EXPECT_EQ(weight(SkinTolerance::fromRedRequired(60)), 0);
  EXPECT_GT(weight(hairSkinTolerance()), 200);
}

// ---------------------------------------------------------------------------------------------------
// The composition's model.

std::unique_ptr<SystemInfo> hairComposition(int macroHairColor) {
  auto si = test::compositeComposition(kWidth, kHeight, kWidth, kHeight);
  const Bytes pixels = picture(kWidth, kHeight, [](int x, int y) {
    if (x < 10 || x >= 50 || y < 40) return kGreenBackdrop;
    return y >= 48 ? kSkin : Rgb{90, 60, 30};
  });
  PixelBuffer& preview = *si->pForegroundBitmapInfo->pBitmapDataLowRes;
  std::copy(pixels.begin(), pixels.end(), preview.data());
  test::setUniformBackdrop(*si, 40, 180, 60);
  si->pCombinedBitmapInfo->bHaveBaseGreen = true;
  si->bAdvancedHairDetectionON = true;
  si->iMacroHairColor = macroHairColor;
  si->bComputeSkinColor = false;
  si->iHairColorCount = 3;
  si->iHairColorBinRed = {1, 2, 3};
  return si;
}

TEST(HairModelPass, APreviewPassFillsTheBitmapAndTheBins) {
  auto si = hairComposition(6);
  EngineOperations operations;
  RenderPasses passes(operations);
  PassContext context{*si};
  ::testing::internal::CaptureStderr();
  passes.previewPass(context);
  ::testing::internal::GetCapturedStderr();

  EXPECT_TRUE(si->bFoundHair);
  ASSERT_EQ(si->iHairColorCount, 1);
  EXPECT_EQ((HairColor{si->iHairColorBinRed[0], si->iHairColorBinGreen[0], si->iHairColorBinBlue[0]}),
            (HairColor{90, 60, 30}));
  const std::vector<std::uint8_t>& detect = si->pHairDetectBitmap;
  EXPECT_EQ(detect[(5 * kWidth + 5) * 4], 8) << "backdrop";
  EXPECT_EQ(detect[(70 * kWidth + 30) * 4], 0) << "skin";
  EXPECT_FALSE(si->bComputeSkinColor) << "the user's setting is left alone";
}

// A preset keeps its one colour; the model still rebuilds the bitmap.
TEST(HairModelPass, APresetChoiceKeepsItsColour) {
  auto si = hairComposition(2);
  EngineOperations operations;
  PassContext context{*si};
  ::testing::internal::CaptureStderr();
  buildHairModel(operations, context);
  ::testing::internal::GetCapturedStderr();
  EXPECT_TRUE(si->bFoundHair);
  ASSERT_EQ(si->iHairColorCount, 1);
  EXPECT_EQ((HairColor{si->iHairColorBinRed[0], si->iHairColorBinGreen[0], si->iHairColorBinBlue[0]}),
            (HairColor{30, 30, 30}));
  EXPECT_EQ(si->pHairDetectBitmap[(5 * kWidth + 5) * 4], 8);
}

// A newer request before the model gets going leaves the bins and the bitmap as they were.
TEST(HairModelPass, ANewerRequestLeavesBinsAndBitmap) {
  auto si = hairComposition(6);
  std::fill(si->pHairDetectBitmap.begin(), si->pHairDetectBitmap.end(), 3);
  si->bFoundHair = false;
  ::testing::internal::CaptureStderr();
  ComputeHairColor(*si, [] { return true; });
  ::testing::internal::GetCapturedStderr();
  EXPECT_FALSE(si->bFoundHair);
  EXPECT_EQ(si->iHairColorCount, 3);
  EXPECT_EQ(si->iHairColorBinRed[2], 3);
  EXPECT_EQ(si->pHairDetectBitmap, std::vector<std::uint8_t>(si->pHairDetectBitmap.size(), 3));
}

// A generated portrait gives the same bins and bitmap on one thread as on eight.
TEST(HairModelThreads, GiveTheSameResultAtAnyCount) {
  const QImage portrait = testimages::portrait(160, 200, 3).image.convertToFormat(QImage::Format_RGBA8888);
  HairModelInput in;
  in.foreground = portrait.constBits();
  in.width = portrait.width(), in.height = portrait.height();
  in.backdrop = {40, 180, 60};
  in.automatic = true;
  const int threads = rowThreads();
  std::vector<Bytes> bitmaps;
  std::vector<std::vector<HairColor>> bins;
  for (const int count : {1, 8}) {
    setRowThreads(count);
    Bytes detect(std::size_t(in.width) * std::size_t(in.height) * 4, 0);
    SkinModel model;
    ::testing::internal::CaptureStderr();
    const HairModelResult result = hairColorModel(model, in, detect.data());
    ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(result.complete && result.bins);
    bitmaps.push_back(detect);
    bins.emplace_back(result.bins->colours.begin(), result.bins->colours.begin() + result.bins->count);
  }
  setRowThreads(threads);
  EXPECT_EQ(bitmaps[0], bitmaps[1]);
  EXPECT_EQ(bins[0], bins[1]);
  EXPECT_FALSE(bins[0].empty()) << "the portrait's strands are found";
}

}  // namespace
}  // namespace plovik
