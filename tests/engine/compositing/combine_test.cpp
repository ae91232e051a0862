#include "engine/compositing/Combine.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/PixelBytes.h"
#include "engine/WorkerHarness.h"
#include "engine/effects/Lighting.h"
#include "engine/keying/BackdropEstimate.h"
#include "engine/passes/EngineOperations.h"
#include "support/CompositeFixture.h"
#include "support/TestImages.h"

namespace plovik {
namespace {

// Backdrop of every single-pixel case: red 40, key 135, other 20, the whole grid alike.
constexpr int kBackR = 40, kBackK = 135, kBackO = 20;

struct PixelCase {
  const char* name;
  std::array<int, 3> foreground;  // bytes of all four pixels of a 4 x 1 image
  int x;                          // the pixel checked
  std::function<void(SystemInfo&, CombineOptions&)> setUp;
  int matte;
  Bytes combined;  // -1: not checked
  int tolerance;   // of the combined bytes
};

const std::array<int, 3> kBackground{200, 10, 10};

std::optional<ProtectionMap> everythingSubject(PassContext&, const PixelBuffer&, int w, int h) {
  return ProtectionMap{std::vector<std::uint8_t>(std::size_t(w * h), kProtectSubject), {}};
}

// Protection mode 1 with every pixel marked subject, and the left half of the 4 x 1 image clipped away.
void protectAllClipLeftHalf(SystemInfo& si, CombineOptions& options) {
  si.iGreenProtectMode = 1;
  si.iSliderClipLeft = 50;
  options.hooks.protectionMap = everythingSubject;
}

const PixelCase kPixelCases[] = {
    {"EqualToBackdropShowsBackground", {kBackR, kBackK, kBackO}, 1, {}, 0, {200, 10, 10, 255}, 0},
    {"BlueLogicBackdropShowsBackground",
     {kBackR, kBackO, kBackK},
     1,
     [](SystemInfo& si, CombineOptions&) { si.bUseBlueLogic = true; },
     0,
     {200, 10, 10, 255},
     0},
    // Low chroma and darker than the backdrop's key surplus (95): opaque, key down to max(red, other).
    {"DarkGreyOpaqueWithKeyLimited", {30, 34, 28}, 1, {}, 255, {30, 30, 28, 255}, 1},
    {"RedFortyAboveKeyIsOpaque", {200, 120, 100}, 1, {}, 255, {200, 120, 100, 255}, 1},
    // Half of subject (100, 99, 80) and half backdrop: the search finds 0.5, shaping keeps it.
    {"SearchHalfStaysHalf", {70, 117, 50}, 1, {}, 127, {-1, -1, -1, 255}, 0},
    // Three quarters of the same subject: (0.75 - 0.5) x 1.4 + 0.5 = 0.85.
    {"SearchThreeQuartersGivesPointEightFive", {85, 108, 65}, 1, {}, 216, {-1, -1, -1, 255}, 0},
    {"ProtectedInsideTheClipIsOpaque",
     {kBackR, kBackK, kBackO},
     3,
     protectAllClipLeftHalf,
     255,
     {kBackR, kBackK, kBackO, 255},
     0},
    {"ClipBeatsProtection", {kBackR, kBackK, kBackO}, 1, protectAllClipLeftHalf, 0, {200, 10, 10, 255}, 0},
    // Found 0.18, shaped to 0.052: under 15 / 255, so premultiplied grey 155 x 0.052.
    {"TransparentNearlyClearIsGrey155",
     {49, 128, 31},
     1,
     [](SystemInfo& si, CombineOptions&) {
       si.bOutputTransparency = true;
       si.pCombinedBitmapInfo->sliderRestoredDarkAreas = 100;
     },
     13,
     {8, 8, 8, 13},
     0},
    // A light map of 100 with iLightingApplyTo 0: x 1.1 before and after the edge step.
    {"LightFactorAppliesTwice",
     {200, 120, 100},
     1,
     [](SystemInfo& si, CombineOptions& o) {
       si.iLightingMode = 1;
       si.iLightingApplyTo = 0;
       o.hooks.lightMap = [](SystemInfo&, const LightingSettings&, std::vector<int>& map, int, int,
                             Resolution) { std::fill(map.begin(), map.end(), 100); };
     },
     255,
     {242, 145, 121, 255},
     1},
    {"ShowSelectedPaintsSubjectInBackdropColour",
     {200, 120, 100},
     1,
     [](SystemInfo& si, CombineOptions&) { si.pCombinedBitmapInfo->bShowSelectedAreas = true; },
     255,
     {kBackR, kBackK, kBackO, 255},
     1},
    // Raising the projection test's bar lets the distance test take the pixel and clear its mark.
    {"ShowSelectedLeavesNearBackdropClear",
     {kBackR, kBackK, kBackO},
     1,
     [](SystemInfo& si, CombineOptions&) {
       si.pCombinedBitmapInfo->bShowSelectedAreas = true;
       si.pCombinedBitmapInfo->sliderRestoredDarkAreas = 100;
     },
     0,
     {200, 10, 10, 255},
     0},
};

class CombinePixel : public ::testing::TestWithParam<PixelCase> {};

TEST_P(CombinePixel, GivesTheMatteAndColourOfTheCase) {
  const PixelCase& c = GetParam();
  auto si = test::compositeComposition(4, 1, 4, 1);
  test::setUniformBackdrop(*si, kBackR, kBackK, kBackO);
  CombineOptions options;
  if (c.setUp) c.setUp(*si, options);
  test::fillBuffer(*si->pForegroundBitmapInfo->pBitmapDataLowRes, c.foreground[0], c.foreground[1],
                   c.foreground[2]);
  test::fillBuffer(*si->pBackgroundBitmapInfo->pBitmapDataLowRes, kBackground[0], kBackground[1],
                   kBackground[2]);
  const bool showSelected = si->pCombinedBitmapInfo->bShowSelectedAreas;
  PassContext context{*si};

  ASSERT_TRUE(Combine(context, Resolution::Preview, options));

  EXPECT_EQ(pixelAt(*si->pBackgroundBitmapInfo->pBitmapDataLowRes, c.x, 0)[3], c.matte);
  const Bytes out = pixelAt(*si->pCombinedBitmapInfo->pBitmapDataLowRes, c.x, 0);
  for (int i = 0; i < 4; ++i) {
    if (c.combined[i] >= 0) {
      EXPECT_NEAR(out[i], c.combined[i], c.tolerance) << "byte " << i;
    }
  }
  EXPECT_EQ(si->pCombinedBitmapInfo->bShowSelectedAreas, showSelected);
  EXPECT_TRUE(si->oLightingMap.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, CombinePixel, ::testing::ValuesIn(kPixelCases),
                         [](const auto& info) { return info.param.name; });

struct KnownMatte {
  int grey;
  double amount;  // of subject in the mix, rounded to bytes
  int matte;
};

// Neutral greys over the backdrop (40, 135, 20), mixed at amounts between the fine run's steps and
// keyed by hand from the decision chain. At 0.235 of subject the projection test (D (1 - S / 100) < 80
// and E > 120) takes every mix for backdrop. Otherwise the red search's test K' < O' + 20 holds first:
// at 0.45 for 0.375 (shaped to 0.43), at 0.66 or 0.67 for 0.555 (shaped to 0.724 or 0.738) and at 0.99
// for 0.815 (shaped to 1.186, clamped to 1); no channel amount exceeds the search's.
const KnownMatte kKnownMattes[] = {
    {60, 0.235, 0},    {60, 0.375, 109},  {60, 0.555, 188},  {60, 0.815, 255},  {100, 0.235, 0},
    {100, 0.375, 109}, {100, 0.555, 184}, {100, 0.815, 255}, {160, 0.235, 0},   {160, 0.555, 188},
    {160, 0.815, 255}, {220, 0.235, 0},   {220, 0.375, 109}, {220, 0.555, 188}, {220, 0.815, 255},
};

TEST(Combine, KnownMattesOfGreySubjectsWithinTwoLevels) {
  const int n = int(std::size(kKnownMattes));
  auto si = test::compositeComposition(n, 1, n, 1);
  test::setUniformBackdrop(*si, kBackR, kBackK, kBackO);
  si->bUseAdaptiveBackgroundGreen = false;
  PixelBuffer& fg = *si->pForegroundBitmapInfo->pBitmapDataLowRes;
  const int back[3] = {kBackR, kBackK, kBackO};
  for (int x = 0; x < n; ++x)
    for (int c = 0; c < 3; ++c)
      fg.row(0)[4 * x + c] = std::uint8_t(kKnownMattes[x].amount * kKnownMattes[x].grey +
                                          (1 - kKnownMattes[x].amount) * back[c] + 0.5);
  PassContext context{*si};
  ASSERT_TRUE(Combine(context, Resolution::Preview));
  for (int x = 0; x < n; ++x)
    EXPECT_NEAR(pixelAt(*si->pBackgroundBitmapInfo->pBitmapDataLowRes, x, 0)[3], kKnownMattes[x].matte, 2)
        << "grey " << kKnownMattes[x].grey << " amount " << kKnownMattes[x].amount;
}

// A generated portrait over a generated scene, with the hair step, a protection map and a light map
// switched on so that every stage of the pixel loop runs.
std::unique_ptr<SystemInfo> portraitComposition(int w, int h, CombineOptions& options) {
  auto si = test::compositeComposition(w, h, w / 4, h / 4);
  const testimages::Portrait p = testimages::portrait(w, h, 7);
  test::fillBuffer(*si->pForegroundBitmapInfo->pBitmapData, p.image);
  test::fillBuffer(*si->pBackgroundBitmapInfo->pBitmapData, testimages::scene(w, h, 7));
  test::setBackdropFromMask(*si, p.image, p.mask);
  si->pCombinedBitmapInfo->sliderWhiteAdjust = 40;
  si->bAdvancedHairDetectionON = si->bFoundHair = true;
  si->iHairColorCount = 2;
  si->iHairColorBinRed = {90, 200};
  si->iHairColorBinGreen = {60, 160};
  si->iHairColorBinBlue = {40, 90};
  si->pHairDetectBitmap.assign(std::size_t(w / 4 * h / 4 * 4), 0);
  for (std::size_t i = 0; i < si->pHairDetectBitmap.size(); i += 4)
    si->pHairDetectBitmap[i] = std::uint8_t(i * 7);
  si->iGreenProtectMode = 1;
  si->bRemoveInsideBaseGreen = false;
  options.hooks.protectionMap = [](PassContext&, const PixelBuffer&, int pw, int ph) {
    ProtectionMap map;
    map.codes.resize(std::size_t(pw * ph));
    for (std::size_t i = 0; i < map.codes.size(); ++i) map.codes[i] = i % 97 == 0 ? kProtectSubject : 0;
    return std::optional<ProtectionMap>(map);
  };
  si->iLightingMode = 1;
  si->iLightingApplyTo = 1;
  options.hooks.lightMap = [](SystemInfo&, const LightingSettings&, std::vector<int>& map, int mw, int,
                              Resolution) {
    for (std::size_t i = 0; i < map.size(); ++i) map[i] = int(i % std::size_t(mw)) - 100;
  };
  si->pForegroundBitmapInfo->iBrightness = 10;
  si->pBackgroundBitmapInfo->iContrast = 60;
  return si;
}

std::vector<std::uint8_t> bytesOf(const PixelBuffer& b) { return {b.data(), b.data() + b.byteCount()}; }

TEST(Combine, OneAndEightThreadsWriteIdenticalBytes) {
  std::vector<std::uint8_t> combined[2], matte[2];
  for (int run = 0; run < 2; ++run) {
    CombineOptions options;
    auto si = portraitComposition(240, 300, options);
    options.threads = run == 0 ? 1 : 8;
    PassContext context{*si};
    ASSERT_TRUE(Combine(context, Resolution::Full, options));
    combined[run] = bytesOf(*si->pCombinedBitmapInfo->pBitmapData);
    matte[run] = bytesOf(*si->pBackgroundBitmapInfo->pBitmapData);
  }
  EXPECT_TRUE(combined[0] == combined[1]);
  EXPECT_TRUE(matte[0] == matte[1]);
}

// A light map that differs with every lighting field, counting the maps made at each resolution. The
// glow's is the real one, which follows the keyed subject: a glow kept when it should have been made
// again shows in the composite.
struct CountedLightMaps {
  std::array<int, 2> made{};
  void attach(CombineOptions& options) {
    options.hooks.lightMap = [this](SystemInfo& si, const LightingSettings& light, std::vector<int>& map,
                                    int w, int h, Resolution resolution) {
      ++made[std::size_t(resolution)];
      if (light.mode == 4) {
        PassContext context{si};
        EffectsLighting(context, light, map, w, h, resolution);
        return;
      }
      const int seed = light.mode * 19 + light.start * 13 + light.end * 3 + light.angle + light.size * 5 +
                       light.x * 11 + light.y * 17;
      for (std::size_t i = 0; i < map.size(); ++i) map[i] = int((i * 7 + std::size_t(seed)) % 400) - 200;
    };
  }
};

// A stroke of the brush editor's matte brushes: it writes the matte, the background's alpha.
void paintMatte(PixelBuffer& background) {
  for (int y = 0; y < background.height(); ++y)
    for (int x = 0; x < background.width() / 2; ++x) background.row(y)[4 * x + 3] = 90;
}

struct LightChange {
  const char* name;
  int mode;  // the lighting mode of both passes
  std::function<void(SystemInfo&)> change;
  bool madeAgain;
};

void PrintTo(const LightChange& change, std::ostream* out) { *out << change.name; }

const LightChange kLightChanges[] = {
    {"NothingChanged", 1, [](SystemInfo&) {}, false},
    {"AppliedToChanged", 2, [](SystemInfo& si) { si.iLightingApplyTo = 2; }, false},
    {"ForegroundBrightnessChanged", 3, [](SystemInfo& si) { si.pForegroundBitmapInfo->iBrightness = 40; },
     false},
    {"KeyingSliderChanged", 1, [](SystemInfo& si) { si.pCombinedBitmapInfo->sliderWhiteAdjust = 70; }, false},
    {"ModeChanged", 1, [](SystemInfo& si) { si.iLightingMode = 3; }, true},
    {"StartLightChanged", 2, [](SystemInfo& si) { si.iLightingSliderStartLight = 61; }, true},
    {"EndLightChanged", 2, [](SystemInfo& si) { si.iLightingSliderEndLight = 39; }, true},
    {"AngleChanged", 1, [](SystemInfo& si) { si.iLightingSliderAngle = 45; }, true},
    {"SizeChanged", 3, [](SystemInfo& si) { si.iLightingSliderSize = 80; }, true},
    {"XChanged", 3, [](SystemInfo& si) { si.iLightingSliderXLoc = 120; }, true},
    {"YChanged", 2, [](SystemInfo& si) { si.iLightingSliderYLoc = 90; }, true},
    {"DpiChanged", 3, [](SystemInfo& si) { si.iOutputImageDPI = si.iOutputImageLowResDPI = 150; }, true},
    // The glow keys the foreground: it follows the fields that decide the keyer's amounts, the
    // foreground's pixels and the backdrop colour, and nothing else.
    {"GlowWithNothingChanged", 4, [](SystemInfo&) {}, false},
    {"GlowAppliedToChanged", 4, [](SystemInfo& si) { si.iLightingApplyTo = 2; }, false},
    {"GlowForegroundBrightnessChanged", 4, [](SystemInfo& si) { si.pForegroundBitmapInfo->iBrightness = 40; },
     false},
    {"GlowWhiteAreasChanged", 4, [](SystemInfo& si) { si.pCombinedBitmapInfo->sliderWhiteAdjust = 70; },
     false},
    {"GlowMatteEdited", 4, [](SystemInfo& si) { paintMatte(*si.pBackgroundBitmapInfo->pBitmapData); }, false},
    {"GlowBackgroundPlaced", 4, [](SystemInfo& si) { si.ChangeBitmapScale(*si.pBackgroundBitmapInfo); },
     false},
    {"GlowEndLightChanged", 4, [](SystemInfo& si) { si.iLightingSliderEndLight = 30; }, true},
    {"GlowSizeChanged", 4, [](SystemInfo& si) { si.iLightingSliderSize = 60; }, true},
    {"GlowRemoveGreenChanged", 4, [](SystemInfo& si) { si.pCombinedBitmapInfo->sliderRemoveGreenAreas = 90; },
     true},
    {"GlowDarkAreasChanged", 4, [](SystemInfo& si) { si.pCombinedBitmapInfo->sliderRestoredDarkAreas = 90; },
     true},
    {"GlowGreenTintChanged", 4, [](SystemInfo& si) { si.pCombinedBitmapInfo->sliderGreenTintAreas = 130; },
     true},
    {"GlowTransparencyChanged", 4,
     [](SystemInfo& si) { si.pCombinedBitmapInfo->sliderTransparentcyAdjustment = 120; }, true},
    {"GlowBackdropScaleChanged", 4,
     [](SystemInfo& si) { si.pCombinedBitmapInfo->sliderAdjustBaseGreen = 90; }, true},
    {"GlowWhiteBalanceChanged", 4, [](SystemInfo& si) { si.pCombinedBitmapInfo->sliderWhiteBalance = 120; },
     true},
    {"GlowClipChanged", 4, [](SystemInfo& si) { si.iSliderClipLeft = 20; }, true},
    {"GlowShowOriginalChanged", 4, [](SystemInfo& si) { si.bShowOrgImage = true; }, true},
    {"GlowBlueLogicChanged", 4, [](SystemInfo& si) { si.bUseBlueLogic = true; }, true},
    {"GlowBackdropGridChanged", 4, [](SystemInfo& si) { si.iBaseGreenArray[210] += 30; }, true},
    {"GlowBackdropGreenChanged", 4, [](SystemInfo& si) { si.baseGreen += 30; }, true},
    {"GlowBackdropColourChanged", 4, [](SystemInfo&) { baseRed += 30; }, true},
    {"GlowForegroundPlaced", 4, [](SystemInfo& si) { si.ChangeBitmapScale(*si.pForegroundBitmapInfo); },
     true},
    {"GlowForegroundSmoothed", 4,
     [](SystemInfo& si) {
       si.iGlobalSmoothingLambda = 60;
       EngineOperations operations;
       PassContext context{si};
       operations.smoothGlobally(context, Layer::Foreground, Resolution::Full);
     },
     true},
    // The composite frozen into the background is a set colour, so that both compositions freeze alike.
    {"GlowFrozen", 4,
     [](SystemInfo& si) {
       test::fillBuffer(*si.pCombinedBitmapInfo->pBitmapData, 30, 160, 40);
       test::fillBuffer(*si.pCombinedBitmapInfo->pBitmapDataLowRes, 30, 160, 40);
       si.FreezeToBackground();
     },
     true},
};

class CombineLightMap : public ::testing::TestWithParam<LightChange> {};

// The lighting of a case's composition: the glow bright and wide, told from the portrait's backdrop.
void lightFor(SystemInfo& si, const LightChange& c) {
  si.iOutputImageDPI = si.iOutputImageLowResDPI = 100;
  si.iLightingMode = c.mode;
  si.iLightingApplyTo = 0;
  si.iLightingSliderEndLight = 80;
  baseRed = si.baseRed, baseGreen = si.baseGreen, baseBlue = si.baseBlue;
}

// Both resolutions' passes, then the change, then both again: the map of each resolution is made again
// only when the change touched what its generator reads, and the composite is a fresh composition's.
TEST_P(CombineLightMap, IsMadeAgainOnlyWhenItsGeneratorWouldReadSomethingNew) {
  const LightChange& c = GetParam();
  constexpr int w = 120, h = 150;
  CombineOptions options;
  auto si = portraitComposition(w, h, options);
  lightFor(*si, c);
  CountedLightMaps counted;
  counted.attach(options);
  PassContext context{*si};
  for (Resolution r : {Resolution::Preview, Resolution::Full}) ASSERT_TRUE(Combine(context, r, options));
  c.change(*si);
  for (Resolution r : {Resolution::Preview, Resolution::Full}) ASSERT_TRUE(Combine(context, r, options));

  const int expected = c.madeAgain ? 2 : 1;
  EXPECT_EQ(counted.made[std::size_t(Resolution::Preview)], expected);
  EXPECT_EQ(counted.made[std::size_t(Resolution::Full)], expected);

  CombineOptions freshOptions;
  auto fresh = portraitComposition(w, h, freshOptions);
  lightFor(*fresh, c);
  c.change(*fresh);
  CountedLightMaps freshCounted;
  freshCounted.attach(freshOptions);
  PassContext freshContext{*fresh};
  for (Resolution r : {Resolution::Preview, Resolution::Full})
    ASSERT_TRUE(Combine(freshContext, r, freshOptions));
  EXPECT_TRUE(bytesOf(*si->pCombinedBitmapInfo->pBitmapData) ==
              bytesOf(*fresh->pCombinedBitmapInfo->pBitmapData));
  EXPECT_TRUE(bytesOf(*si->pCombinedBitmapInfo->pBitmapDataLowRes) ==
              bytesOf(*fresh->pCombinedBitmapInfo->pBitmapDataLowRes));
}

INSTANTIATE_TEST_SUITE_P(Changes, CombineLightMap, ::testing::ValuesIn(kLightChanges),
                         [](const auto& info) { return std::string(info.param.name); });

// Lighting switched off and on again finds the maps kept; a new output size releases them.
TEST(Combine, LightMapsStayWithTheCompositionUntilTheOutputSizeChanges) {
  constexpr int w = 120, h = 150;
  CombineOptions options;
  auto si = portraitComposition(w, h, options);
  CountedLightMaps counted;
  counted.attach(options);
  PassContext context{*si};
  for (int lighting : {1, 0, 1})
    for (Resolution r : {Resolution::Preview, Resolution::Full}) {
      si->iLightingMode = lighting;
      ASSERT_TRUE(Combine(context, r, options));
    }
  EXPECT_EQ(counted.made, (std::array<int, 2>{1, 1}));
  EXPECT_EQ(si->oKeptLightMaps[std::size_t(Resolution::Full)].values.size(), std::size_t(w * h));
  EXPECT_EQ(si->oKeptLightMaps[std::size_t(Resolution::Preview)].values.size(), std::size_t(w / 4 * (h / 4)));

  si->ChangeOutputSize(*si->pCombinedBitmapInfo);
  for (const KeptLightMap& kept : si->oKeptLightMaps) {
    EXPECT_EQ(kept.values.capacity(), 0u);
    EXPECT_TRUE(kept.inputs == LightMapInputs{});
  }
}

// Raises a newer request at the first progressive redraw, from whichever row thread posts it.
class RequestingHost : public test::RecordingHost {
 public:
  RequestingHost(test::EventLog& log, SystemInfo& si) : RecordingHost(log), si_(si) {}
  void redraw() override {
    if (redraws_++ == 0) si_.StartUpdate();
  }
  int redraws() const { return redraws_.load(); }

 private:
  SystemInfo& si_;
  std::atomic<int> redraws_{0};
};

struct Abandoned {
  std::vector<std::uint8_t> reference;  // rows of an uninterrupted pass
  std::vector<std::uint8_t> result;     // rows of the interrupted pass over buffers filled with 7
  std::size_t stride = 0;
  int h = 0;
};

Abandoned abandonAtFirstTenth(int threads) {
  Abandoned out;
  for (int run = 0; run < 2; ++run) {
    CombineOptions options;
    auto si = portraitComposition(120, 400, options);
    options.threads = threads;
    PixelBuffer& combined = *si->pCombinedBitmapInfo->pBitmapData;
    std::memset(combined.data(), 7, combined.byteCount());
    test::EventLog log;
    RequestingHost host(log, *si);
    PassContext context{*si, run == 0 ? nullptr : &host};
    const bool finished = Combine(context, Resolution::Full, options);
    EXPECT_EQ(finished, run == 0);
    (run == 0 ? out.reference : out.result) = bytesOf(combined);
    out.stride = combined.stride();
    out.h = combined.height();
  }
  return out;
}

bool rowEquals(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b, std::size_t stride,
               int y) {
  return std::equal(a.begin() + std::ptrdiff_t(stride * std::size_t(y)),
                    a.begin() + std::ptrdiff_t(stride * std::size_t(y + 1)),
                    b.begin() + std::ptrdiff_t(stride * std::size_t(y)));
}

bool rowUntouched(const std::vector<std::uint8_t>& a, std::size_t stride, int y) {
  return std::all_of(a.begin() + std::ptrdiff_t(stride * std::size_t(y)),
                     a.begin() + std::ptrdiff_t(stride * std::size_t(y + 1)),
                     [](std::uint8_t v) { return v == 7; });
}

TEST(Combine, OneThreadLeavesTheRowsAfterTheRequestAsTheyWere) {
  const Abandoned a = abandonAtFirstTenth(1);
  // The redraw comes after row 39 (a tenth of 400 rows); the request it raises stops the pass there.
  for (int y = 0; y < a.h; ++y) {
    if (y < 40)
      EXPECT_TRUE(rowEquals(a.result, a.reference, a.stride, y)) << y;
    else
      EXPECT_TRUE(rowUntouched(a.result, a.stride, y)) << y;
  }
}

TEST(Combine, SeveralThreadsLeaveEveryRowWhollyOldOrWhollyNew) {
  const Abandoned a = abandonAtFirstTenth(4);
  int written = 0;
  for (int y = 0; y < a.h; ++y) {
    const bool fresh = rowEquals(a.result, a.reference, a.stride, y);
    EXPECT_TRUE(fresh || rowUntouched(a.result, a.stride, y)) << y;
    written += fresh;
  }
  EXPECT_GE(written, 40);
  EXPECT_LT(written, a.h);
}

TEST(Combine, PreviewRunsToItsEndDespiteANewerRequest) {
  auto si = test::compositeComposition(8, 40, 8, 40);
  test::setUniformBackdrop(*si, kBackR, kBackK, kBackO);
  si->StartUpdate();
  PassContext context{*si};
  EXPECT_TRUE(Combine(context, Resolution::Preview));
  EXPECT_FALSE(Combine(context, Resolution::Full));
  const PixelBuffer& out = *si->pCombinedBitmapInfo->pBitmapDataLowRes;
  EXPECT_EQ(pixelAt(out, 7, 39)[3], 255);
}

TEST(Combine, FullPassRedrawsAtEveryTenthAndClearsTheLowResFlag) {
  auto si = test::compositeComposition(8, 95, 8, 95);
  test::setUniformBackdrop(*si, kBackR, kBackK, kBackO);
  si->bShowLowRes = true;
  test::EventLog log;
  test::RecordingHost host(log);
  PassContext context{*si, &host};
  CombineOptions options;
  options.threads = 3;
  EXPECT_TRUE(Combine(context, Resolution::Full, options));
  EXPECT_EQ(log.snapshot().size(), 10u);  // 95 rows: a redraw after every 9 finished rows
  EXPECT_FALSE(si->bShowLowRes.load());
}

TEST(Combine, UnreadableSilhouetteWritesNothing) {
  auto si = test::compositeComposition(8, 8, 8, 8);
  si->bOutputSilhouette = true;
  si->sSilhouetteFileName = "/nonexistent/silhouette.png";
  PixelBuffer& out = *si->pCombinedBitmapInfo->pBitmapDataLowRes;
  std::memset(out.data(), 7, out.byteCount());
  PassContext context{*si};
  EXPECT_FALSE(Combine(context, Resolution::Preview));
  EXPECT_TRUE(rowUntouched(bytesOf(out), out.stride(), 0));
}

TEST(Combine, ProtectionDisplayShowsEachCodeOpaqueBelowTheBanner) {
  const std::uint8_t codes[] = {kProtectBorderBackdrop, kProtectInsideBackdrop, kProtectShirt,
                                kProtectRing,           kProtectEdge,           kProtectSubject};
  const Bytes colours[] = {{0, 255, 0, 255}, {0, 125, 0, 255},     {255, 0, 0, 255},
                           {0, 0, 255, 255}, {255, 255, 255, 255}, {255, 200, 200, 255}};
  auto si = test::compositeComposition(6, 101, 6, 101);
  test::setUniformBackdrop(*si, kBackR, kBackK, kBackO);
  si->iGreenProtectMode = 1;
  si->bShowGreenProtection = true;
  CombineOptions options;
  options.hooks.protectionMap = [&](PassContext&, const PixelBuffer&, int w, int h) {
    ProtectionMap map;
    for (int y = 0; y < h; ++y) map.codes.insert(map.codes.end(), std::begin(codes), std::end(codes));
    return std::optional<ProtectionMap>(map);
  };
  PassContext context{*si};
  ASSERT_TRUE(Combine(context, Resolution::Preview, options));
  const PixelBuffer& out = *si->pCombinedBitmapInfo->pBitmapDataLowRes;
  for (int x = 0; x < 6; ++x) {
    EXPECT_EQ(pixelAt(out, x, 100), colours[x]) << int(codes[x]);
    // The top hundred rows show the hair model's mean colour: black without the model.
    EXPECT_EQ(pixelAt(out, x, 99), (Bytes{0, 0, 0, 255}));
    EXPECT_EQ(pixelAt(*si->pBackgroundBitmapInfo->pBitmapDataLowRes, x, 100)[3], 255);
  }
}

}  // namespace
}  // namespace plovik
