#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/passes/EngineOperations.h"
#include "engine/passes/EventRender.h"
#include "engine/effects/ProtectionMap.h"
#include "model/composition/SystemInfo.h"
#include "support/CompositeFixture.h"
#include "support/FixtureFiles.h"
#include "support/SizedComposition.h"
#include "support/TempHome.h"

namespace plovik {
namespace {

using Colour = std::array<int, 3>;

struct Block {
  int x0, y0, x1, y1;  // inclusive
  Colour colour;
};

// Maps as text, one character a code, so that the expected maps read as pictures.
char symbol(std::uint8_t code) {
  switch (code) {
    case kProtectBorderBackdrop:
      return '.';
    case kProtectInsideBackdrop:
      return 'o';
    case kProtectShirt:
      return 'h';
    case kProtectRing:
      return 'r';
    case kProtectEdge:
      return 'e';
    case kProtectSubject:
      return 'S';
  }
  return '?';
}

std::vector<std::string> picture(const std::vector<std::uint8_t>& codes, int w) {
  std::vector<std::string> rows;
  for (std::size_t i = 0; i < codes.size(); i += std::size_t(w)) {
    std::string row;
    for (int x = 0; x < w; ++x) row += symbol(codes[i + std::size_t(x)]);
    rows.push_back(row);
  }
  return rows;
}

struct MapCase {
  std::string name;
  int w, h;
  Colour backdrop;  // the composition's backdrop colour and the bytes around the blocks
  std::vector<Block> blocks;
  std::function<void(SystemInfo&)> setUp;
  std::vector<std::string> expected;
  Colour shirt;  // mode 2 only
};

void PrintTo(const MapCase& c, std::ostream* os) { *os << c.name; }

const Colour kGreen{40, 180, 60}, kSkin{200, 150, 120}, kGreenShirt{60, 120, 70};

// A subject with a hole of backdrop in it.
const std::vector<Block> kHoledSubject = {{3, 2, 8, 7, kSkin}, {5, 4, 6, 5, kGreen}};
// A head over a green shirt that reaches the bottom of the picture.
const std::vector<Block> kHeadOverShirt = {{4, 2, 11, 5, kSkin}, {3, 6, 12, 11, kGreenShirt}};
// One pixel enclosed by the subject.
std::vector<Block> enclosedPixel(Colour colour) { return {{1, 1, 3, 3, kSkin}, {2, 2, 2, 2, colour}}; }

void mode1Radius(SystemInfo& si, int radius) {
  si.iGreenProtectMode = 1;
  si.iSliderProtectionRadius = radius;
}

const std::vector<std::string> kHoledRadius0 = {
    "............", "............", "...rrrrrr...", "...rSSSSr...", "...rSooSr...",
    "...rSooSr...", "...rSSSSr...", "...rrrrrr...", "............", "............",
};

const MapCase kMapCases[] = {
    {"RadiusZeroRingsTheSubjectAndKeepsItsHole",
     12,
     10,
     kGreen,
     kHoledSubject,
     [](SystemInfo& si) { mode1Radius(si, 0); },
     kHoledRadius0,
     {}},
    // r = 30 x 12 / 200 = 1: plus-shaped discs, each centre turning the next boundary pixels of its row
    // into ring before the scan reaches them.
    {"RadiusOneDiscsFromCentresInScanOrder",
     12,
     10,
     kGreen,
     kHoledSubject,
     [](SystemInfo& si) { mode1Radius(si, 30); },
     {"............", "............", "...rrrrrr...", "...rSrSrr...", "...rrooSr...", "...rSoorr...",
      "...rrSrSr...", "...rrrrrr...", "............", "............"},
     {}},
    // r = 120 000 000: only row 0 holds centres, and it is all border backdrop; the boundary stays.
    {"AHugeRadiusScansTheTopRowOnly",
     12,
     10,
     kGreen,
     kHoledSubject,
     [](SystemInfo& si) { mode1Radius(si, 2000000000); },
     {"............", "............", "...eeeeee...", "...eSSSSe...", "...eSooSe...", "...eSooSe...",
      "...eSSSSe...", "...eeeeee...", "............", "............"},
     {}},
    {"ShirtModeFillsTheShirtAcrossItsRing",
     16,
     12,
     kGreen,
     kHeadOverShirt,
     [](SystemInfo& si) {
       si.iGreenProtectMode = 2;
       si.iSliderProtectionRadius = 0;
     },
     {"................", "................", "....rrrrrrrr....", "....rSSSSSSr....", "....rSSSSSSr....",
      "....rSSSSSSr....", "...hhhhhhhhhh...", "...hhhhhhhhhh...", "...hhhhhhhhhh...", "...hhhhhhhhhh...",
      "...hhhhhhhhhh...", "...hhhhhhhhhh..."},
     kGreenShirt},
    // The fills give way at once; the classification alone is left.
    {"ANewerRequestLeavesTheFloodsUndone",
     12,
     10,
     kGreen,
     kHoledSubject,
     [](SystemInfo& si) {
       mode1Radius(si, 0);
       si.StartUpdate();
     },
     {"oooooooooooo", "oooooooooooo", "oooSSSSSSooo", "oooSSSSSSooo", "oooSSooSSooo", "oooSSooSSooo",
      "oooSSSSSSooo", "oooSSSSSSooo", "oooooooooooo", "oooooooooooo"},
     {}},
    // Backdrop (5, 60, 10) and (1, 21, 3): dH 0, dS 3, dV 39 / 4 = 9, distance 9.5.
    {"NearTheBackdropIsBackdropLike",
     5,
     5,
     {5, 60, 10},
     enclosedPixel({1, 21, 3}),
     [](SystemInfo& si) { mode1Radius(si, 0); },
     {".....", ".rrr.", ".ror.", ".rrr.", "....."},
     {}},
    {"ValueTwentyIsNeverBackdropLike",
     5,
     5,
     {5, 60, 10},
     enclosedPixel({1, 20, 3}),
     [](SystemInfo& si) { mode1Radius(si, 0); },
     {".....", ".rrr.", ".rSr.", ".rrr.", "....."},
     {}},
    // Under blue logic the blue byte is the key: bytes (1, 3, 21) are (1, 21, 3) in working order.
    {"BlueLogicReadsTheKeyFromBlue",
     5,
     5,
     {5, 60, 10},
     enclosedPixel({1, 3, 21}),
     [](SystemInfo& si) {
       mode1Radius(si, 0);
       si.bUseBlueLogic = true;
     },
     {".....", ".rrr.", ".ror.", ".rrr.", "....."},
     {}},
    {"ThresholdZeroLeavesOnlySubject",
     5,
     5,
     {5, 60, 10},
     enclosedPixel({5, 60, 10}),
     [](SystemInfo& si) {
       mode1Radius(si, 0);
       si.iSliderBackgroundGreen = 0;
     },
     {"SSSSS", "SSSSS", "SSSSS", "SSSSS", "SSSSS"},
     {}},
};

class ProtectionMapBuild : public ::testing::TestWithParam<MapCase> {};

TEST_P(ProtectionMapBuild, GivesTheExpectedMap) {
  const MapCase& c = GetParam();
  auto si = std::make_unique<SystemInfo>();
  si->baseRed = c.backdrop[0], si->baseGreen = c.backdrop[1], si->baseBlue = c.backdrop[2];
  si->iCurrentThreadCount = si->iNewThreadCount.load();
  c.setUp(*si);
  // Under blue logic the backdrop bytes hold the key in blue; blocks give their bytes as they are.
  const Colour backdropBytes =
      si->bUseBlueLogic ? Colour{c.backdrop[0], c.backdrop[2], c.backdrop[1]} : c.backdrop;
  auto foreground = PixelBuffer::create(c.w, c.h);
  for (int y = 0; y < c.h; ++y)
    for (int x = 0; x < c.w; ++x) {
      Colour colour = backdropBytes;
      for (const Block& b : c.blocks)
        if (x >= b.x0 && x <= b.x1 && y >= b.y0 && y <= b.y1) colour = b.colour;
      std::uint8_t* p = foreground->row(y) + 4 * x;
      p[0] = std::uint8_t(colour[0]), p[1] = std::uint8_t(colour[1]), p[2] = std::uint8_t(colour[2]);
      p[3] = 255;
    }
  PassContext context{*si};

  for (int threads : {1, 3}) {
    const std::optional<ProtectionMap> map = buildProtectionMap(context, *foreground, c.w, c.h, threads);
    ASSERT_TRUE(map.has_value());
    EXPECT_EQ(picture(map->codes, c.w), c.expected) << threads << " threads";
    if (si->iGreenProtectMode == 2) {
      EXPECT_EQ(map->shirt.r, c.shirt[0]);
      EXPECT_EQ(map->shirt.k, c.shirt[1]);
      EXPECT_EQ(map->shirt.o, c.shirt[2]);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Scenes, ProtectionMapBuild, ::testing::ValuesIn(kMapCases),
                         [](const auto& info) { return info.param.name; });

TEST(ProtectionMapBuild, AForegroundOfAnotherSizeGivesNoMap) {
  auto si = std::make_unique<SystemInfo>();
  si->iGreenProtectMode = 1;
  auto foreground = PixelBuffer::create(4, 4);
  PassContext context{*si};
  EXPECT_FALSE(buildProtectionMap(context, *foreground, 4, 5).has_value());
}

struct FillCase {
  std::string name;
  int w;
  bool shirt;         // floodFillScanlineShirtColor, else floodFillScanline
  int firstUnfilled;  // the first even column of the lower row left unfilled (w: none)
};

void PrintTo(const FillCase& c, std::ostream* os) { *os << c.name; }

// The upper row filled from its first pixel pushes a seed at every even column of the lower row, whose
// odd columns do not match.
const FillCase kFillCases[] = {
    // 6200 seeds: the 6100 that fit are filled, the last 100 are dropped.
    {"SeedsBeyondTheStackAreDropped", 12400, false, 12200},
    {"AFullStackIsFilledWhole", 12200, false, 12200},
    {"ShirtFillGivesUpAboveSixThousandAndOnePending", 12004, true, 0},
    {"ShirtFillGoesOnWithSixThousandAndOnePending", 12002, true, 12002},
};

class ScanlineFill : public ::testing::TestWithParam<FillCase> {};

TEST_P(ScanlineFill, FillsTheLowerRowAsFarAsTheStackAllows) {
  const FillCase& c = GetParam();
  FloodState s = floodState(c.w, 2);
  const std::uint8_t match = c.shirt ? kProtectSubject : kProtectInsideBackdrop;
  const std::uint8_t fillCode = c.shirt ? kProtectShirt : kProtectBorderBackdrop;
  s.shirtLikeness.assign(s.codes.size(), 0);
  for (int x = 0; x < c.w; ++x) {
    s.codes[std::size_t(x)] = match;
    s.codes[std::size_t(c.w + x)] = x % 2 == 0 ? match : std::uint8_t(kProtectEdge);
    s.shirtLikeness[std::size_t(x)] = kShirtNear;
    s.shirtLikeness[std::size_t(c.w + x)] = x % 2 == 0 ? kShirtNear : 0;
  }
  if (c.shirt)
    floodFillScanlineShirtColor(s, 0, 0, fillCode);
  else
    floodFillScanline(s, 0, 0, fillCode, match);

  for (int x = 0; x < c.w; ++x) {
    ASSERT_EQ(s.codes[std::size_t(x)], fillCode) << "upper row, column " << x;
    const std::uint8_t lower = s.codes[std::size_t(c.w + x)];
    if (x % 2 != 0)
      ASSERT_EQ(lower, kProtectEdge) << x;
    else
      ASSERT_EQ(lower, x < c.firstUnfilled ? fillCode : match) << "lower row, column " << x;
  }
}

INSTANTIATE_TEST_SUITE_P(Stacks, ScanlineFill, ::testing::ValuesIn(kFillCases),
                         [](const auto& info) { return info.param.name; });

TEST(ShirtColour, ARingPixelMustBeTwiceAsNearAndBackdropNeverJoins) {
  struct Row {
    std::uint8_t code;
    std::uint8_t likeness;
    bool removeInside;
    bool shirt;
  };
  const Row rows[] = {
      {kProtectSubject, kShirtNear, false, true},
      {kProtectEdge, kShirtNear, false, true},
      {kProtectRing, kShirtNear, false, false},
      {kProtectRing, kShirtNear | kShirtVeryNear, false, true},
      {kProtectBorderBackdrop, kShirtNear | kShirtVeryNear, false, false},
      {kProtectInsideBackdrop, kShirtNear, false, true},
      {kProtectInsideBackdrop, kShirtNear, true, false},
      {kProtectSubject, kShirtSeed, false, false},
  };
  for (const Row& r : rows) {
    FloodState s = floodState(1, 1);
    s.codes[0] = r.code;
    s.shirtLikeness = {r.likeness};
    s.removeInsideBackdrop = r.removeInside;
    EXPECT_EQ(isShirtColor(s, 0, 0), r.shirt)
        << int(r.code) << ' ' << int(r.likeness) << ' ' << r.removeInside;
  }
}

// The ring as a plain loop: every disc painted whole the moment its centre is found.
void paintRingPlainly(std::vector<std::uint8_t>& codes, int w, int h, int r) {
  const int step = r >= 5 ? r / 5 : 1;
  for (int y = 0; y < h; y += step)
    for (int x = 0; x < w; ++x) {
      if (codes[std::size_t(y * w + x)] != kProtectEdge) continue;
      for (int dy = -r; dy <= r; ++dy) {
        const int half = int(std::sqrt(double(r * r - dy * dy)));
        for (int px = x - half; px <= x + half; ++px) {
          const int py = y + dy;
          if (px < 0 || px >= w || py < 0 || py >= h) continue;
          std::uint8_t& code = codes[std::size_t(py * w + px)];
          if (code != kProtectBorderBackdrop) code = kProtectRing;
        }
      }
    }
}

// On a generated portrait with a ring wide enough that only every seventh row holds centres: the map
// is that of the plain loop, and the same at one thread and at eight.
TEST(ProtectionMapBuild, WideRingsAsThePlainLoopPaintsThem) {
  constexpr int w = 240, h = 300;
  auto si = test::compositeComposition(w, h, w / 4, h / 4);
  test::placePortraitOverScene(*si, 3);
  const PixelBuffer* foreground = si->pForegroundBitmapInfo->pBitmapData.get();
  si->iGreenProtectMode = 1;
  PassContext context{*si};

  si->iSliderProtectionRadius = 0;
  std::vector<std::uint8_t> expected = buildProtectionMap(context, *foreground, w, h, 1)->codes;
  // Radius 0 leaves the boundary as ring and paints nothing else.
  std::replace(expected.begin(), expected.end(), std::uint8_t(kProtectRing), std::uint8_t(kProtectEdge));
  ASSERT_GT(std::count(expected.begin(), expected.end(), kProtectEdge), 2 * h);
  si->iSliderProtectionRadius = 30;  // r = 36, centres on every seventh row
  paintRingPlainly(expected, w, h, 36);

  for (int threads : {1, 8}) {
    const std::vector<std::uint8_t> codes = buildProtectionMap(context, *foreground, w, h, threads)->codes;
    EXPECT_TRUE(codes == expected) << threads << " threads";
  }
  si->iGreenProtectMode = 2;
  EXPECT_TRUE(buildProtectionMap(context, *foreground, w, h, 1)->codes ==
              buildProtectionMap(context, *foreground, w, h, 8)->codes);
}

// A bluish green shirt that the keyer alone leaves partly transparent (matte 216), on a 4 x 4 inch
// page at 32 dpi, written as PNG files and rendered by the event render and the preview pass with the
// engine's own stages.
struct ShirtMattes {
  int full = 0, preview = 0;
};

ShirtMattes shirtMattes(int protectMode) {
  test::TempHome home;
  QImage subject(128, 128, QImage::Format_RGBX8888);
  subject.fill(QColor(40, 180, 60));
  for (int y = 40; y < 128; ++y)
    for (int x = 24; x < 104; ++x) subject.setPixelColor(x, y, QColor(70, 130, 100));
  QImage scene(128, 128, QImage::Format_RGBX8888);
  scene.fill(QColor(200, 10, 10));
  const std::string subjectPath = (home.root() / "subject.png").string();
  const std::string scenePath = (home.root() / "scene.png").string();
  EXPECT_TRUE(testimages::writeImageFile(subject, QString::fromStdString(subjectPath)));
  EXPECT_TRUE(testimages::writeImageFile(scene, QString::fromStdString(scenePath)));

  auto si = test::sizedComposition(4, 4, 32);
  si->pForegroundBitmapInfo->setSourceImageFullPath(subjectPath);
  si->pBackgroundBitmapInfo->setSourceImageFullPath(scenePath);
  si->iGreenProtectMode = protectMode;
  EngineOperations operations;
  EXPECT_TRUE(loadAndCombineFiles(*si, operations, nullptr));
  ShirtMattes mattes;
  // The middle of the shirt, far from its ring.
  mattes.full = si->pBackgroundBitmapInfo->pBitmapData->row(100)[4 * 64 + 3];
  PassContext context{*si};
  operations.combine(context, Resolution::Preview);
  const PixelBuffer& preview = *si->pBackgroundBitmapInfo->pBitmapDataLowRes;
  mattes.preview = preview.row(preview.height() * 100 / 128)[4 * (preview.width() / 2) + 3];
  return mattes;
}

TEST(GreenGuard, TheEngineProtectsTheSubjectInEveryCompositingPass) {
  const ShirtMattes keyed = shirtMattes(0);
  EXPECT_LT(keyed.full, 255);
  EXPECT_LT(keyed.preview, 255);
  const ShirtMattes guarded = shirtMattes(1);
  EXPECT_EQ(guarded.full, 255);
  EXPECT_EQ(guarded.preview, 255);
}

}  // namespace
}  // namespace plovik
