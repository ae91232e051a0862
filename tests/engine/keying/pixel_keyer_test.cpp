#include <gtest/gtest.h>

#include <QImageWriter>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/ParallelRows.h"
#include "engine/keying/PixelKeyer.h"
#include "engine/PixelRules.h"
#include "support/CompositeFixture.h"
#include "support/TempHome.h"

namespace plovik {
namespace {

constexpr int kSide = 16;

// A 16 x 16 composition keyed against a uniform backdrop (40, 200, 60), with a grey (100, 100, 100)
// foreground and an orange (200, 100, 50) background, every setting at its default or neutral.
std::unique_ptr<SystemInfo> keyerComposition() {
  auto si = test::compositeComposition(kSide, kSide, 4, 4);
  test::setUniformBackdrop(*si, 40, 200, 60);
  test::fillBuffer(*si->pForegroundBitmapInfo->pBitmapData, 100, 100, 100);
  test::fillBuffer(*si->pBackgroundBitmapInfo->pBitmapData, 200, 100, 50);
  return si;
}

KeyerBinding bindFull(const SystemInfo& si, KeyerUser user = KeyerUser::Effect) {
  return bindKeyer(si, si.pForegroundBitmapInfo->pBitmapData, si.pBackgroundBitmapInfo->pBitmapData, user);
}

BitmapInfo& combined(SystemInfo& si) { return *si.pCombinedBitmapInfo; }

// The foreground as a checkerboard of black and grey level: around (8, 8) the sample variance of the
// 25 sums of red, green and blue is 2.34 level², 23,400 at level 100.
void checkerboard(SystemInfo& si, int level) {
  PixelBuffer& fg = *si.pForegroundBitmapInfo->pBitmapData;
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      std::uint8_t* p = fg.row(y) + 4 * x;
      p[0] = p[1] = p[2] = std::uint8_t((x + y) % 2 == 0 ? level : 0);
    }
}

void removeGreenAndDark(SystemInfo& si, int removeGreen, int dark) {
  combined(si).sliderRemoveGreenAreas = removeGreen;
  combined(si).sliderRestoredDarkAreas = dark;
}

// Settings a case changes besides the window and the two sliders.
enum class Extra {
  None,
  Original,    // bShowOrgImage, with a left margin of 25 % (4 pixels)
  Tint50,      // sliderGreenTintAreas 50
  Tint50Blue,  // the same under blue logic
  RedBackdrop  // the backdrop (60, 200, 40): less blue than red
};

struct SpillCase {
  const char* name;
  int checker;      // the window: a checkerboard of black and this level, or flat grey 100 at 0
  int removeGreen;  // sliderRemoveGreenAreas: RG of an effect's binding and the hair test's strength
  int dark;         // sliderRestoredDarkAreas: DA
  Extra extra;
  double x;         // keyed at (x, 8)
  WorkingColor in;  // key-channel order
  double amount;
  WorkingColor colour;
};

void applyExtra(SystemInfo& si, Extra extra) {
  switch (extra) {
    case Extra::None:
      break;
    case Extra::Original:
      si.bShowOrgImage = true;
      si.iSliderClipLeft = 25;
      break;
    case Extra::Tint50Blue:
      si.bUseBlueLogic = true;
      [[fallthrough]];
    case Extra::Tint50:
      combined(si).sliderGreenTintAreas = 50;
      break;
    case Extra::RedBackdrop:
      test::setUniformBackdrop(si, 60, 200, 40);
      break;
  }
}

// Each case keys one colour through an effect's binding. A dark neutral pixel keeps its red and blue
// and has its green capped to the larger of them; a searched one that the first trial stops (green
// less than 20 above blue, on the red side) keeps its green.
const SpillCase kSpillCases[] = {
    {"TexturedWindowRaisesTheDarkTest", 100, 100, 50, Extra::None, 8, {60, 70, 57}, 1, {60, 60, 57}},
    // Level 30: 2,106 over 24 samples, above 4000 - 20 x 98; it would be 2,022 over 25, below.
    {"HairVarianceIsOverTwentyFour", 30, 98, 50, Extra::None, 8, {60, 70, 57}, 1, {60, 60, 57}},
    {"FlatWindowIsSearched", 0, 100, 50, Extra::None, 8, {60, 70, 57}, 1, {60, 70, 57}},
    {"HairTestOffAtFive", 100, 5, 50, Extra::None, 8, {60, 70, 57}, 1, {60, 70, 57}},
    {"HairTestSkippedAtGreen127", 100, 100, 50, Extra::None, 8, {120, 127, 117}, 1, {120, 127, 117}},
    {"HairTestAtGreen126", 100, 100, 50, Extra::None, 8, {120, 126, 117}, 1, {120, 120, 117}},
    {"BackdropByProjectionIsWhite", 0, 100, 50, Extra::None, 8, {40, 200, 60}, 0, {255, 255, 255}},
    // The quick test leaves the colour as it came; the green cap then lifts the blue to the green.
    {"QuickBackdropIsGreenCapped", 0, 100, 120, Extra::None, 8, {40, 200, 60}, 0, {40, 200, 200}},
    {"ShowOriginalInsideAMarginIsClear", 0, 40, 60, Extra::Original, 2, {90, 120, 70}, 0, {90, 120, 70}},
    {"ShowOriginalOutsideMarginsIsSubject", 0, 40, 60, Extra::Original, 8, {90, 120, 70}, 1, {90, 120, 70}},
    // Without the exit the search would stop below 1 (red's own floor is 0.49).
    {"RedFortyAboveGreenIsSubject", 0, 40, 60, Extra::Tint50, 8, {150, 100, 50}, 1, {150, 100, 50}},
    {"RedFortyAboveGreenUnderBlueLogic", 0, 40, 60, Extra::Tint50Blue, 8, {150, 100, 50}, 1, {150, 100, 50}},
    // The backdrop itself, with the backdrop tests off: no trial stops the search.
    {"BlueSideNeverBelowAThousandth", 0, 0, 120, Extra::None, 8, {40, 200, 60}, 0.001, {40, 200, 200}},
    // The same on the red side, which needs a backdrop with less blue than red.
    {"RedSideMayBeClearAndBlack", 0, 0, 120, Extra::RedBackdrop, 8, {60, 200, 40}, 0, {0, 0, 0}},
};

void PrintTo(const SpillCase& c, std::ostream* os) { *os << c.name; }

class Spill : public ::testing::TestWithParam<SpillCase> {};

TEST_P(Spill, DecidesAsTheRulesSay) {
  const SpillCase& c = GetParam();
  auto si = keyerComposition();
  if (c.checker != 0) checkerboard(*si, c.checker);
  removeGreenAndDark(*si, c.removeGreen, c.dark);
  applyExtra(*si, c.extra);
  const KeyedColor out = bindFull(*si).spill(c.x, 8, c.in.r, c.in.k, c.in.o);
  EXPECT_NEAR(out.amount, c.amount, 1e-9);
  // White balance through YUV at its neutral setting moves a colour by less than a level.
  EXPECT_NEAR(out.colour.r, c.colour.r, 1);
  EXPECT_NEAR(out.colour.k, c.colour.k, 1);
  EXPECT_NEAR(out.colour.o, c.colour.o, 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, Spill, ::testing::ValuesIn(kSpillCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Spill, LeavesTheWhiteBalancedBackdrop) {
  auto si = keyerComposition();
  combined(*si).sliderWhiteBalance = 150;
  combined(*si).sliderAdjustBaseGreen = 50;
  const KeyedColor out = bindFull(*si).spill(8, 8, 60, 70, 60);
  // (20, 100, 30) white-balanced with 50: Y 68.1, U -43.73, V 7.8; blue is raised to 1.
  EXPECT_NEAR(out.backdrop.r, 76.992, 1e-9);
  EXPECT_NEAR(out.backdrop.k, 80.79782, 1e-9);
  EXPECT_EQ(out.backdrop.o, 1);
}

// Grey 128 mixed with the backdrop: the search finds the mix within 0.02 and the amount is spread by
// the scaling of 70 (sliderRemoveGreenAreas and sliderRestoredDarkAreas 0, so no earlier test decides).
TEST(Spill, FindsTheAmountOfGreyMixedWithTheBackdrop) {
  auto si = keyerComposition();
  removeGreenAndDark(*si, 0, 0);
  const KeyerBinding binding = bindFull(*si);
  const auto shaped = [](double a) { return std::clamp((a - 0.5) * 1.4 + 0.5, 0.0, 1.0); };
  for (double mix : {0.33, 0.55, 0.87}) {
    SCOPED_TRACE(mix);
    const WorkingColor f{128 * mix + 40 * (1 - mix), 128 * mix + 200 * (1 - mix), 128 * mix + 60 * (1 - mix)};
    const KeyedColor out = binding.spill(8, 8, f.r, f.k, f.o);
    EXPECT_GE(out.amount, shaped(mix - 0.02));
    EXPECT_LE(out.amount, shaped(mix + 0.02));
    // The backdrop unmixed, the subject's grey comes back.
    EXPECT_NEAR(out.colour.r, 128, 6);
    EXPECT_NEAR(out.colour.k, 128, 6);
    EXPECT_NEAR(out.colour.o, 128, 6);
  }
}

struct ShapeCase {
  double amount, expected;
};

class ShapedAmount : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(ShapedAmount, SpreadsOnlyPartialAmounts) {
  EXPECT_NEAR(keyerShapedAmount(GetParam().amount, 70, 100), GetParam().expected, 1e-12);
}

INSTANTIATE_TEST_SUITE_P(Scaling70, ShapedAmount,
                         ::testing::Values(ShapeCase{0.75, 0.85}, ShapeCase{0.5, 0.5}, ShapeCase{1, 1},
                                           ShapeCase{0.01, 0.01}, ShapeCase{0.02, 0}, ShapeCase{0.95, 1}));

class KeyerSilhouette : public test::TempHomeTest {
 protected:
  // A 32 x 8 image whose pixel (column, row) is (7 column, 20 row, 100): on the 16 x 16 page the
  // smaller ratio, 0.5, maps page (10, 4) to image (5, 2).
  std::unique_ptr<SystemInfo> withSilhouette() {
    QImage image(32, 8, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) image.setPixelColor(x, y, QColor(7 * x, 20 * y, 100));
    const std::string path = (temp_.home() / "silhouette.png").string();
    QImageWriter writer(QString::fromStdString(path));
    EXPECT_TRUE(writer.write(image)) << writer.errorString().toStdString();
    auto si = keyerComposition();
    si->bOutputSilhouette = true;
    si->sSilhouetteFileName = path;
    si->iSliderlSilhouetteX = si->iSliderlSilhouetteY = 50;
    return si;
  }
};

TEST_F(KeyerSilhouette, SamplesTheImageByTheSmallerRatioInTrueOrder) {
  auto si = withSilhouette();
  for (bool blueLogic : {false, true}) {
    si->bUseBlueLogic = blueLogic;
    const KeyedColor out = bindFull(*si).spill(10, 4, 90, 120, 70);
    const Rgb rgb = toTrueOrder(out.colour, blueLogic);
    EXPECT_EQ(rgb.red, 35);
    EXPECT_EQ(rgb.green, 40);
    EXPECT_EQ(rgb.blue, 100);
  }
}

TEST_F(KeyerSilhouette, OutsideItsImageIsBlack) {
  auto si = withSilhouette();
  si->iSliderlSilhouetteX = 100;  // shifted one image width
  const KeyedColor out = bindFull(*si).spill(10, 4, 90, 120, 70);
  EXPECT_EQ(out.colour.r, 0);
  EXPECT_EQ(out.colour.k, 0);
  EXPECT_EQ(out.colour.o, 0);
}

struct SharpenCase {
  const char* name;
  int x, y;    // the position asked
  int px, py;  // the pixel it lands on
  Rgba8 expected;
};

// The foreground around the pixel: (100, 150, 100) on it, (60, 90, 60) one step away, (20, 30, 20) two
// steps away. Sharpening at 50 gives 2 c - m with m the mean of the neighbours inside the buffer:
// 24 of them in the middle ((33.3, 50, 33.3)), 8 at a corner ((35, 52.5, 35)).
const SharpenCase kSharpenCases[] = {
    {"TwentyFourNeighboursInside", 8, 8, 8, 8, {166, 250, 166, 255}},
    {"EightAtACorner", 0, 0, 0, 0, {165, 247, 165, 255}},
    {"PositionOutsideIsClampedToTheCorner", -3, -5, 0, 0, {165, 247, 165, 255}},
};

void PrintTo(const SharpenCase& c, std::ostream* os) { *os << c.name; }

class Sharpen : public ::testing::TestWithParam<SharpenCase> {};

TEST_P(Sharpen, UsesTheNeighboursInsideTheBuffer) {
  const SharpenCase& c = GetParam();
  auto si = keyerComposition();
  PixelBuffer& fg = *si->pForegroundBitmapInfo->pBitmapData;
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      static constexpr std::uint8_t kRing[3][3] = {{100, 150, 100}, {60, 90, 60}, {20, 30, 20}};
      const int ring = std::max(std::abs(x - c.px), std::abs(y - c.py));
      std::uint8_t* p = fg.row(y) + 4 * x;
      for (int i = 0; i < 3; ++i) p[i] = ring < 3 ? kRing[ring][i] : 0;
    }
  BitmapInfo& layer = *si->pForegroundBitmapInfo;
  layer.bHaveColorChange = true;
  layer.iBrightnessSharpen = 50;
  layer.iEnhanseShadows = -1;  // the shadow curve at its identity
  const Rgba8 out = bindFull(*si).colorAdj(c.x, c.y).foreground;
  EXPECT_EQ(out.red, c.expected.red);
  EXPECT_EQ(out.green, c.expected.green);
  EXPECT_EQ(out.blue, c.expected.blue);
  EXPECT_EQ(out.alpha, 255);
}

INSTANTIATE_TEST_SUITE_P(Cases, Sharpen, ::testing::ValuesIn(kSharpenCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Hue and vibrance rescale a colour by its old spread over its new one, and the shadow curve at
// iEnhanseShadows -1 has rate 0: on black all three are 0 / 0.
TEST(ColorAdj, BlackWithHueVibranceAndFlatShadowsStaysBlack) {
  auto si = keyerComposition();
  test::fillBuffer(*si->pForegroundBitmapInfo->pBitmapData, 0, 0, 0);
  test::fillBuffer(*si->pBackgroundBitmapInfo->pBitmapData, 0, 0, 0);
  for (BitmapInfo* layer : {si->pForegroundBitmapInfo.get(), si->pBackgroundBitmapInfo.get()}) {
    layer->iHueSlider = 40;
    layer->iVibrance = 30;
    layer->iEnhanseShadows = -1;
  }
  removeGreenAndDark(*si, 0, 120);
  test::setUniformBackdrop(*si, 60, 200, 40);
  const KeyerBinding binding = bindFull(*si);
  const AdjustedColors adjusted = binding.colorAdj(3, 3);
  for (const Rgba8& c : {adjusted.foreground, adjusted.background}) {
    EXPECT_EQ(c.red, 0);
    EXPECT_EQ(c.green, 0);
    EXPECT_EQ(c.blue, 0);
  }
  // At rate 0 the shadow curve leaves a dark level as it is.
  test::fillBuffer(*si->pForegroundBitmapInfo->pBitmapData, 60, 90, 70);
  si->pForegroundBitmapInfo->iHueSlider = si->pForegroundBitmapInfo->iVibrance = 0;
  si->pForegroundBitmapInfo->bHaveColorChange = true;
  const Rgba8 dark = bindFull(*si).colorAdj(3, 3).foreground;
  EXPECT_EQ(dark.red, 60);
  EXPECT_EQ(dark.green, 90);
  EXPECT_EQ(dark.blue, 70);
  // Keyed as clear, the colour is black before the same adjustment.
  const KeyedColor keyed = binding.spill(8, 8, 60, 200, 40);
  EXPECT_EQ(keyed.amount, 0);
  EXPECT_EQ(keyed.colour.r, 0);
  EXPECT_EQ(keyed.colour.k, 0);
  EXPECT_EQ(keyed.colour.o, 0);
}

TEST(ColorAdj, BackgroundLooksKeepTheirTrueWeightsUnderBlueLogic) {
  auto si = keyerComposition();
  si->pBackgroundBitmapInfo->iRedDelta = 10;  // (210, 100, 50): grey level 161
  for (int mode : {1, 2}) {
    si->iBackgroundOutputMode = mode;
    for (bool blueLogic : {false, true}) {
      SCOPED_TRACE(::testing::Message() << "mode " << mode << " blue logic " << blueLogic);
      si->bUseBlueLogic = blueLogic;
      const Rgba8 bg = bindFull(*si).colorAdj(5, 5).background;
      EXPECT_EQ(bg.red, 161);
      EXPECT_EQ(bg.green, mode == 1 ? 161 : 132);
      EXPECT_EQ(bg.blue, mode == 1 ? 161 : 103);
    }
  }
}

TEST(ColorAdj, LightMapOfTheBoundSizeBrightensTheLayersItAppliesTo) {
  auto si = keyerComposition();
  si->iLightingMode = 1;
  si->iLightingApplyTo = 1;  // the foreground only
  si->oLightingMap.assign(kSide * kSide, 0);
  si->oLightingMap[5 * kSide + 4] = 100;
  const AdjustedColors lit = bindFull(*si).colorAdj(4, 5);
  // (100 + 40) x 1.1 - 40 = 114 after the neutral level steps; the background is left alone.
  EXPECT_EQ(lit.foreground.red, 114);
  EXPECT_EQ(lit.background.red, 200);
  // A map of another resolution is not read.
  si->oLightingMap.assign(4 * 4, 100);
  EXPECT_EQ(bindFull(*si).colorAdj(4, 5).foreground.red, 100);
}

// Extreme settings, colours and positions never give a value out of range or a NaN.
TEST(Spill, StaysFiniteAndInRangeAtExtremes) {
  const std::function<void(SystemInfo&)> settings[] = {
      [](SystemInfo&) {},
      [](SystemInfo& si) { test::setUniformBackdrop(si, 255, 255, 255); },
      [](SystemInfo& si) { test::setUniformBackdrop(si, 0, 0, 0); },
      [](SystemInfo& si) {
        combined(si).sliderGreenTintAreas = 200;
        si.bShowBright = true;
      },
      [](SystemInfo& si) {
        combined(si).sliderGreenTintAreas = 0;
        combined(si).sliderWhiteBalance = 0;
        combined(si).sliderAdjustBaseGreen = 300;
        combined(si).sliderWhiteAdjust = 100;
        combined(si).bShowSelectedAreas = true;
      },
      [](SystemInfo& si) {
        BitmapInfo& fg = *si.pForegroundBitmapInfo;
        fg.iBrightness = -200;
        fg.iContrast = 200;
        fg.iBrightnessSat = 100;
        fg.iEnhanseShadows = -2001;
        fg.iReduceHighlights = 200;
        fg.iBrightnessSharpen = 100;
        fg.iHueSlider = 255;
        fg.iVibrance = -255;
        fg.bHaveColorChange = true;
        si.iLightingMode = 2;
        si.oLightingMap.assign(kSide * kSide, -5000);
        si.bUseBlueLogic = true;
      },
  };
  const WorkingColor colours[] = {{0, 0, 0}, {255, 255, 255}, {40, 200, 60}, {255, 0, 255}, {10, 250, 10}};
  const double positions[] = {-40, 0, 7.5, 15, 100};
  for (std::size_t s = 0; s < std::size(settings); ++s) {
    auto si = keyerComposition();
    removeGreenAndDark(*si, 0, 0);
    settings[s](*si);
    const KeyerBinding binding = bindFull(*si);
    for (const WorkingColor& c : colours)
      for (double x : positions) {
        SCOPED_TRACE(::testing::Message()
                     << "settings " << s << " colour " << c.r << "," << c.k << "," << c.o << " at " << x);
        const KeyedColor out = binding.spill(x, 15 - x, c.r, c.k, c.o);
        EXPECT_TRUE(out.amount >= 0 && out.amount <= 1) << out.amount;
        for (double v : {out.colour.r, out.colour.k, out.colour.o}) EXPECT_TRUE(v >= 0 && v <= 255) << v;
        for (double v : {out.backdrop.r, out.backdrop.k, out.backdrop.o}) EXPECT_TRUE(std::isfinite(v)) << v;
      }
  }
}

TEST(KeyerBinding, CopiesTheSettingsItIsBoundTo) {
  auto si = keyerComposition();
  combined(*si).sliderRemoveGreenAreas = 70;
  combined(*si).sliderGreenTintAreas = 120;
  si->iSliderClipRight = 33;
  const KeyerBinding editor = bindFull(*si, KeyerUser::Editor);
  const KeyerBinding effect = bindFull(*si, KeyerUser::Effect);
  EXPECT_EQ(editor.removeGreenAreas, 40);
  EXPECT_EQ(effect.removeGreenAreas, 70);
  EXPECT_EQ(editor.protectHair, 70);
  EXPECT_EQ(editor.blueAreas, 120);
  EXPECT_EQ(editor.transparencyScaling, 70);
  EXPECT_EQ(editor.clipRight, 5);  // 33 x 16 / 100 in integers
  // The frame fill binds only what colorAdj reads, and adjusts as the others do.
  si->pBackgroundBitmapInfo->iHueSlider = 30;
  const KeyerBinding frameFill = bindFull(*si, KeyerUser::FrameFill);
  EXPECT_EQ(frameFill.removeGreenAreas, 0);
  const Rgba8 framed = frameFill.colorAdj(2, 3).background, keyed = bindFull(*si).colorAdj(2, 3).background;
  EXPECT_EQ(framed.red, keyed.red);
  EXPECT_EQ(framed.green, keyed.green);
  EXPECT_EQ(framed.blue, keyed.blue);
  EXPECT_NE(framed.red, 200);
  // Later changes to the composition do not reach a binding.
  test::setUniformBackdrop(*si, 200, 40, 60);
  const KeyedColor out = effect.spill(8, 8, 40, 200, 60);
  EXPECT_EQ(out.amount, 0);
}

TEST(KeyerBinding, MismatchedBuffersAnswerClear) {
  auto si = keyerComposition();
  const KeyerBinding binding = bindKeyer(*si, si->pForegroundBitmapInfo->pBitmapData,
                                         si->pBackgroundBitmapInfo->pBitmapDataLowRes, KeyerUser::Effect);
  EXPECT_EQ(binding.width, 0);
  EXPECT_EQ(binding.spill(8, 8, 100, 100, 100).amount, 0);
  EXPECT_EQ(binding.colorAdj(8, 8).foreground.red, 0);
}

// Rows keyed and adjusted in parallel from one binding give the same bytes at 1 and 8 threads.
TEST(KeyerBinding, RowsGiveTheSameBytesAtAnyThreadCount) {
  constexpr int w = 60, h = 75;
  auto si = test::compositeComposition(w, h, 4, 4);
  test::placePortraitOverScene(*si, 5);
  BitmapInfo& fg = *si->pForegroundBitmapInfo;
  fg.iBrightness = 20;
  fg.iContrast = 60;
  fg.iBrightnessSharpen = 30;
  fg.bHaveColorChange = true;
  si->pBackgroundBitmapInfo->iHueSlider = 20;
  si->iLightingMode = 1;
  si->oLightingMap.resize(std::size_t(w) * h);
  for (std::size_t i = 0; i < si->oLightingMap.size(); ++i) si->oLightingMap[i] = int(i % 300) - 150;
  const KeyerBinding binding = bindFull(*si);

  const auto run = [&](int threads) {
    std::vector<std::uint8_t> bytes(std::size_t(w) * h * 12);
    parallel_rows(
        h,
        [&](int y) {
          for (int x = 0; x < w; ++x) {
            const std::uint8_t* p = binding.foreground->row(y) + 4 * x;
            const KeyedColor k = binding.spill(x, y, p[0], p[1], p[2]);
            const AdjustedColors a = binding.colorAdj(x, y);
            std::uint8_t* out = &bytes[(std::size_t(y) * w + x) * 12];
            const std::uint8_t values[12] = {
                toByte(k.colour.r), toByte(k.colour.k), toByte(k.colour.o),   toByte(k.amount * 255),
                a.foreground.red,   a.foreground.green, a.foreground.blue,    a.background.red,
                a.background.green, a.background.blue,  toByte(k.backdrop.r), toByte(k.backdrop.k)};
            std::copy(std::begin(values), std::end(values), out);
          }
        },
        {}, threads);
    return bytes;
  };
  const std::vector<std::uint8_t> one = run(1);
  EXPECT_EQ(one, run(8));
  // The portrait is neither all subject nor all backdrop.
  int clear = 0, opaque = 0;
  for (std::size_t i = 3; i < one.size(); i += 12) {
    clear += one[i] == 0;
    opaque += one[i] == 255;
  }
  EXPECT_GT(clear, w * h / 10);
  EXPECT_GT(opaque, w * h / 10);
}

}  // namespace
}  // namespace plovik
