#include "engine/effects/Shadow.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <random>
#include <vector>

#include "engine/LayerBuffers.h"
#include "engine/PixelBytes.h"
#include "engine/keying/BackdropEstimate.h"
#include "platform/RowTeam.h"
#include "support/CompositeFixture.h"
#include "support/SizedComposition.h"

namespace plovik {
namespace {

constexpr int kW = 40, kH = 30;
// The foreground: backdrop green with a grey square at columns and rows 10 to 19.
constexpr int kBackR = 40, kBackK = 135, kBackO = 20;
constexpr int kSquareFirst = 10, kSquareLast = 19;
const Bytes kScene{100, 160, 220, 255};
// The scene at 2/3 and 8/9 of its value, and black.
const Bytes kTwoThirds{66, 106, 146, 255};
const Bytes kEightNinths{88, 142, 195, 255};
const Bytes kShadowed{0, 0, 0, 255};
const Bytes kRed{255, 0, 0, 255};

void paintSquare(PixelBuffer& b, int red, int green, int blue) {
  for (int y = kSquareFirst; y <= kSquareLast; ++y)
    for (int x = kSquareFirst; x <= kSquareLast; ++x) {
      std::uint8_t* p = b.row(y) + 4 * x;
      p[0] = std::uint8_t(red), p[1] = std::uint8_t(green), p[2] = std::uint8_t(blue), p[3] = 255;
    }
}

// Every slider neutral (500), a 3 x 3 box, full darkness, no floor line, shadow behind.
std::unique_ptr<SystemInfo> shadowComposition() {
  auto si = test::compositionWithBuffers(kW, kH, kW, kH);
  for (Resolution r : {Resolution::Full, Resolution::Preview}) {
    test::fillBuffer(*layerBuffer(*si, Layer::Foreground, r).pixels, kBackR, kBackK, kBackO);
    paintSquare(*layerBuffer(*si, Layer::Foreground, r).pixels, 128, 128, 128);
    test::fillBuffer(*layerBuffer(*si, Layer::Background, r).pixels, kScene[0], kScene[1], kScene[2]);
  }
  si->iHaveShadow = 2;
  si->iSliderShadowRightLeft = si->iSliderShadowUpDown = si->iSliderShadowBase = 500;
  si->iSliderShadowScale = si->iSliderFloorSkew = si->iSliderFloorBaseAngle = 500;
  si->iSliderShadowBlack = 10;
  si->iSliderShadowBlur = 0;
  si->iSliderShadowTransparency = 1000;
  si->iSliderVRoomLeft = si->iSliderVRoomRight = 0;
  si->iSliderVRoomTransparency = 0;
  si->iCheckShadowBehind = 1;
  si->pCombinedBitmapInfo->sliderRemoveGreenAreas = 40;
  baseRed = kBackR, baseGreen = kBackK, baseBlue = kBackO;
  si->iCurrentThreadCount = si->iNewThreadCount.load();
  return si;
}

struct Probe {
  int x, y;
  Bytes expected;
};

struct ShadowCase {
  const char* name;
  std::function<void(SystemInfo&)> setUp;
  Resolution resolution;
  std::vector<Probe> probes;
};

void floorLineAtHalf(SystemInfo& si) { si.iSliderVRoomLeft = si.iSliderVRoomRight = 500; }

void clearShadowHalfTintedRoom(SystemInfo& si) {
  floorLineAtHalf(si);
  si.iSliderShadowTransparency = 0;
  si.iSliderVRoomTransparency = 500;
}

void clearShadowBaseAt600(SystemInfo& si) {
  si.iSliderShadowBase = 600;
  si.iSliderShadowTransparency = 0;
}

const ShadowCase kCases[] = {
    {"NoFloorBlursTheSilhouetteInPlace",
     {},
     Resolution::Full,
     {{15, 15, kShadowed},
      {11, 11, kShadowed},
      {18, 18, kShadowed},
      {9, 15, kTwoThirds},
      {15, 20, kTwoThirds},
      {9, 9, kEightNinths},
      {20, 20, kEightNinths},
      {8, 15, kScene},
      {30, 25, kScene},
      {0, 0, kScene}}},
    // The floor mapping's + 2 term puts the shadow two rows below the subject, on the wall as on the
    // floor (the floor line is row 15).
    {"FloorBehindLiesTwoRowsLower",
     floorLineAtHalf,
     Resolution::Full,
     {{15, 10, kScene},
      {15, 11, kTwoThirds},
      {15, 13, kShadowed},
      {15, 20, kShadowed},
      {15, 22, kTwoThirds},
      {15, 23, kScene},
      {9, 16, kTwoThirds}}},
    {"FloorInFrontFallsOffThePage",
     [](SystemInfo& si) {
       floorLineAtHalf(si);
       si.iCheckShadowBehind = 0;
     },
     Resolution::Full,
     {{15, 12, kScene}, {15, 15, kScene}, {15, 18, kScene}, {15, 25, kScene}, {15, 29, kScene}}},
    // dx = trunc(50 x 40 / 500) = 4.
    {"RightLeftShiftsToTheRight",
     [](SystemInfo& si) { si.iSliderShadowRightLeft = 550; },
     Resolution::Full,
     {{12, 15, kScene},
      {13, 15, kTwoThirds},
      {16, 15, kShadowed},
      {22, 15, kShadowed},
      {24, 15, kTwoThirds},
      {25, 15, kScene}}},
    // Left margin 16 pixels: columns 10 to 15 of the square cast nothing.
    {"ClippedMarginCastsNothing",
     [](SystemInfo& si) { si.iSliderClipLeft = 40; },
     Resolution::Full,
     {{13, 15, kScene}, {15, 15, kTwoThirds}, {17, 15, kShadowed}}},
    {"NegativeBlurIsTheSmallestBox",
     [](SystemInfo& si) { si.iSliderShadowBlur = -100000; },
     Resolution::Full,
     {{15, 15, kShadowed}, {9, 15, kTwoThirds}, {9, 9, kEightNinths}}},
    {"ScaleZeroCastsNothing",
     [](SystemInfo& si) { si.iSliderShadowScale = 0; },
     Resolution::Full,
     {{15, 15, kScene}, {0, 0, kScene}, {39, 29, kScene}}},
    // A red subject is caught by the projection rule alone; an estimate without red must not turn that
    // rule into a division by zero.
    {"BackdropWithoutRedStillFindsAColouredSubject",
     [](SystemInfo& si) {
       paintSquare(*si.pForegroundBitmapInfo->pBitmapData, 200, 60, 50);
       baseRed = 0;
     },
     Resolution::Full,
     {{15, 15, kShadowed}, {9, 15, kTwoThirds}, {30, 25, kScene}}},
    {"TransparencyZeroLeavesTheFullResolutionAlone",
     clearShadowHalfTintedRoom,
     Resolution::Full,
     {{15, 15, kScene}, {5, 5, kScene}, {5, 25, kScene}}},
    // Half way to the wall's grey 200 above the floor line (row 15), to the floor's 150 below it.
    {"TransparencyZeroStillTintsThePreview",
     clearShadowHalfTintedRoom,
     Resolution::Preview,
     {{15, 15, {150, 180, 210, 255}},
      {5, 0, {150, 180, 210, 255}},
      {5, 16, {125, 155, 185, 255}},
      {39, 29, {125, 155, 185, 255}}}},
    // b = trunc(100 x 30 / 500) = 6: the base line is row 24.
    {"BaseLineIsRedInThePreview",
     clearShadowBaseAt600,
     Resolution::Preview,
     {{0, 24, kRed}, {39, 24, kRed}, {20, 23, kScene}, {20, 25, kScene}}},
    {"NoBaseLineAtFullResolution",
     clearShadowBaseAt600,
     Resolution::Full,
     {{0, 24, kScene}, {39, 24, kScene}}},
};

void PrintTo(const ShadowCase& c, std::ostream* os) { *os << c.name; }

class ShadowCases : public testing::TestWithParam<ShadowCase> {};

TEST_P(ShadowCases, DarkenTheBackgroundWhereTheMappedSubjectFalls) {
  const ShadowCase& c = GetParam();
  auto si = shadowComposition();
  si->iSliderClipTop = -7;
  if (c.setUp) c.setUp(*si);
  PassContext context{*si};

  AddShadow(context, c.resolution);

  const PixelBuffer& background = *layerBuffer(*si, Layer::Background, c.resolution).pixels;
  for (const Probe& probe : c.probes)
    EXPECT_EQ(pixelAt(background, probe.x, probe.y), probe.expected) << probe.x << ',' << probe.y;
  EXPECT_EQ(si->iSliderClipTop, 0);
}

INSTANTIATE_TEST_SUITE_P(Shadow, ShadowCases, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Neutral grey and backdrop pixels at random, a 7 x 7 box: every pixel's darkening equals the share of
// grey pixels in its window clipped to the image, counted the plain way; any thread count gives it.
TEST(Shadow, BoxCoverageEqualsThePlainCountAtAnyThreadCount) {
  constexpr int w = 37, h = 23;
  std::mt19937 random(5);
  std::vector<std::uint8_t> grey(std::size_t(w * h));
  for (auto& g : grey) g = random() % 3 == 0;
  std::vector<Bytes> first;
  for (int threads : {1, 4}) {
    auto si = test::compositionWithBuffers(w, h, w, h);
    PixelBuffer& foreground = *si->pForegroundBitmapInfo->pBitmapData;
    PixelBuffer& background = *si->pBackgroundBitmapInfo->pBitmapData;
    test::fillBuffer(background, 200, 200, 200);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        std::uint8_t* p = foreground.row(y) + 4 * x;
        const bool g = grey[std::size_t(y * w + x)];
        p[0] = g ? 90 : kBackR, p[1] = g ? 90 : kBackK, p[2] = g ? 90 : kBackO, p[3] = 255;
      }
    si->iSliderShadowRightLeft = si->iSliderShadowUpDown = si->iSliderShadowBase = 500;
    si->iSliderShadowScale = si->iSliderFloorSkew = si->iSliderFloorBaseAngle = 500;
    si->iSliderShadowBlack = 10;
    si->iSliderShadowBlur = 4348;  // trunc(4348 x 23 / 50000) + 1 = 3
    si->iSliderShadowTransparency = 1000;
    si->pCombinedBitmapInfo->sliderRemoveGreenAreas = 40;
    baseRed = kBackR, baseGreen = kBackK, baseBlue = kBackO;
    si->iCurrentThreadCount = si->iNewThreadCount.load();
    PassContext context{*si};

    AddShadow(context, Resolution::Full, threads);

    std::vector<Bytes> bytes;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        int covered = 0, cells = 0;
        for (int v = std::max(0, y - 3); v <= std::min(h - 1, y + 3); ++v)
          for (int u = std::max(0, x - 3); u <= std::min(w - 1, x + 3); ++u) {
            ++cells;
            covered += grey[std::size_t(v * w + u)];
          }
        const int level = int(200 * (1 - double(covered) / cells * 1000 / 1000));
        bytes.push_back(pixelAt(background, x, y));
        ASSERT_EQ(bytes.back(), (Bytes{level, level, level, 255})) << x << ',' << y << " threads " << threads;
      }
    if (first.empty()) first = bytes;
    EXPECT_EQ(bytes, first);
  }
}

// The preview's small loops stay on the calling thread; the full resolution's take the team.
TEST(Shadow, ThePreviewIsDrawnOnTheCallingThreadAlone) {
  auto si = shadowComposition();
  PassContext context{*si};
  takeRowTeamPeak();
  AddShadow(context, Resolution::Preview);
  EXPECT_EQ(takeRowTeamPeak(), 1);
  AddShadow(context, Resolution::Full);
  EXPECT_EQ(takeRowTeamPeak(), rowThreads());
}

TEST(Shadow, APendingRequestLeavesTheFullResolutionUntouched) {
  auto si = shadowComposition();
  si->iNewThreadCount.fetch_add(1);
  PassContext context{*si};

  AddShadow(context, Resolution::Full);

  const PixelBuffer& background = *si->pBackgroundBitmapInfo->pBitmapData;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) ASSERT_EQ(pixelAt(background, x, y), kScene) << x << ',' << y;
}

// The coverage mask of each resolution stays with the composition from pass to pass, of the size of
// that resolution's pass, and goes when the output size changes.
TEST(Shadow, TheMaskStaysWithTheCompositionUntilTheOutputSizeChanges) {
  constexpr int w = 30, h = 20, previewW = 15, previewH = 10;
  auto si = test::compositionWithBuffers(w, h, previewW, previewH);
  si->iCurrentThreadCount = si->iNewThreadCount.load();
  PassContext context{*si};

  AddShadow(context, Resolution::Full);
  AddShadow(context, Resolution::Preview);

  EXPECT_EQ(si->oShadowMask[std::size_t(Resolution::Full)].size(), std::size_t(w * h));
  EXPECT_EQ(si->oShadowMask[std::size_t(Resolution::Preview)].size(), std::size_t(previewW * previewH));
  si->ChangeOutputSize(*si->pBackgroundBitmapInfo);
  for (const std::vector<std::uint8_t>& mask : si->oShadowMask) {
    EXPECT_TRUE(mask.empty());
    EXPECT_EQ(mask.capacity(), 0u);
  }
}

}  // namespace
}  // namespace plovik
