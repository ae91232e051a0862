// The star filter on a 100 x 100 black picture with small white blocks, at 61 dpi so that the mask blur
// has radius 1 and a 5 x 5 block stays a 5 x 5 spot with a 7 x 7 boundary ring (bw = bh = 6).
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "engine/passes/EngineOperations.h"
#include "engine/effects/StarFilter.h"
#include "platform/RowTeam.h"
#include "support/SizedComposition.h"

namespace plovik {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Rgb = std::array<int, 3>;

constexpr int kSide = 100, kDpi = 61;

struct Picture {
  int width = kSide, height = kSide;
  Bytes pixels;
  Picture(int w = kSide, int h = kSide, int alpha = 255) : width(w), height(h) {
    pixels.assign(std::size_t(w) * std::size_t(h) * 4, 0);
    for (std::size_t i = 3; i < pixels.size(); i += 4) pixels[i] = std::uint8_t(alpha);
  }
  std::uint8_t* at(int x, int y) {
    return pixels.data() + (std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4;
  }
  Rgb rgb(int x, int y) {
    const std::uint8_t* p = at(x, y);
    return {p[0], p[1], p[2]};
  }
  // A size x size block of a colour with its top left corner at (x, y).
  void block(int x, int y, int size, Rgb colour = {255, 255, 255}) {
    for (int row = y; row < y + size; ++row)
      for (int column = x; column < x + size; ++column)
        for (int c = 0; c < 3; ++c)
          at(column, row)[c] = std::uint8_t(std::min<int>(colour[std::size_t(c)], at(column, row)[3]));
  }
};

StarSettings fourRays() {
  StarSettings s;
  s.threshold = 100, s.maxArea = 19, s.width = 50, s.size = 100, s.points = 4, s.angle = 0;
  return s;
}

Picture oneSpot() {
  Picture p;
  p.block(40, 40, 5);
  return p;
}

// Four rays of length 36 from the centre (42, 42): down the image at 0 degrees, then left, up and right
// (the left and upward ones end a pixel short: +0.5 then truncation toward zero). Their axes are half
// opaque white over black; the block itself stays white.
TEST(StarFilter, DrawsFourRaysOverASmallSpot) {
  Picture p = oneSpot();
  ASSERT_TRUE(starFilter(fourRays(), p.pixels.data(), kSide, kSide, kDpi));
  for (int y = 45; y <= 78; ++y) EXPECT_EQ(p.rgb(42, y), (Rgb{127, 127, 127})) << y;
  EXPECT_EQ(p.rgb(42, 79), (Rgb{0, 0, 0}));
  for (int d = 3; d <= 35; ++d) {
    EXPECT_EQ(p.rgb(42 - d, 42), (Rgb{127, 127, 127})) << d;
    EXPECT_EQ(p.rgb(42, 42 - d), (Rgb{127, 127, 127})) << d;
  }
  EXPECT_EQ(p.rgb(42 - 36, 42), (Rgb{0, 0, 0}));
  for (int d = 3; d <= 36; ++d) EXPECT_EQ(p.rgb(42 + d, 42), (Rgb{127, 127, 127})) << d;
  EXPECT_EQ(p.rgb(42 + 37, 42), (Rgb{0, 0, 0}));
  EXPECT_EQ(p.rgb(42, 42), (Rgb{255, 255, 255}));
  // The rays taper: beside the axis a weaker line, nothing away from the rays.
  EXPECT_LT(p.rgb(44, 70)[0], 127);
  EXPECT_EQ(p.rgb(60, 60), (Rgb{0, 0, 0}));
  EXPECT_EQ(p.at(42, 60)[3], 255);
}

struct NoStarCase {
  const char* name;
  StarSettings settings;
  int blockX, blockY;
};

void PrintTo(const NoStarCase& c, std::ostream* os) { *os << c.name; }

StarSettings with(void (*change)(StarSettings&)) {
  StarSettings s = fourRays();
  change(s);
  return s;
}

const NoStarCase kNoStars[] = {
    // 6 x 6 = 36 is not below 100 x 18 / 50 = 36.
    {"SpotTooLarge", with([](StarSettings& s) { s.maxArea = 18; }), 40, 40},
    {"NoAreaAllowed", with([](StarSettings& s) { s.maxArea = 0; }), 40, 40},
    {"ThresholdAtTheTop", with([](StarSettings& s) { s.threshold = 255; }), 40, 40},
    {"NoRays", with([](StarSettings& s) { s.points = 0; }), 40, 40},
    // The border cuts the ring open: the trace ends six rows from its start.
    {"SpotCutByTheBorder", fourRays(), 0, 40},
};

class NoStar : public ::testing::TestWithParam<NoStarCase> {};

TEST_P(NoStar, LeavesThePictureAsItWas) {
  const NoStarCase& c = GetParam();
  Picture p;
  p.block(c.blockX, c.blockY, 5);
  const Bytes before = p.pixels;
  ASSERT_TRUE(starFilter(c.settings, p.pixels.data(), kSide, kSide, kDpi));
  EXPECT_EQ(p.pixels, before);
}

INSTANTIATE_TEST_SUITE_P(Settings, NoStar, ::testing::ValuesIn(kNoStars),
                         [](const auto& info) { return std::string(info.param.name); });

// Showing the selection, the picture becomes the mask: the spot white, its traced ring red (its corners
// were never boundaries), and the green cross over rows and columns 42-43 from the ring's first row and
// column to one before its last.
TEST(StarFilter, ShowsTheSelectedSpots) {
  Picture p = oneSpot();
  StarSettings s = fourRays();
  s.showSelected = true;
  ASSERT_TRUE(starFilter(s, p.pixels.data(), kSide, kSide, kDpi));
  const Rgb white{255, 255, 255}, red{255, 0, 0}, green{0, 255, 0}, black{0, 0, 0};
  for (int y = 38; y <= 46; ++y) {
    for (int x = 38; x <= 46; ++x) {
      const bool ring =
          (x >= 39 && x <= 45 && y >= 39 && y <= 45) && !(x >= 40 && x <= 44 && y >= 40 && y <= 44);
      const bool corner = (x == 39 || x == 45) && (y == 39 || y == 45);
      const bool cross =
          ((y == 42 || y == 43) && x >= 39 && x <= 44) || ((x == 42 || x == 43) && y >= 39 && y <= 44);
      const Rgb expected = cross                                          ? green
                           : ring && !corner                              ? red
                           : ring || x < 39 || x > 45 || y < 39 || y > 45 ? black
                                                                          : white;
      EXPECT_EQ(p.rgb(x, y), expected) << x << ',' << y;
    }
  }
}

// Where rays of two stars cross, each pixel keeps the brighter candidate over the source, never a sum.
TEST(StarFilter, OverlappingRaysNeverAddUp) {
  Picture p;
  p.block(20, 40, 5);
  p.block(60, 40, 5);
  // The right ray of the left star and the left ray of the right star lie over each other on row 42.
  const StarSettings s = fourRays();
  ASSERT_TRUE(starFilter(s, p.pixels.data(), kSide, kSide, kDpi));
  int rayPixels = 0;
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      const Rgb c = p.rgb(x, y);
      if (c == Rgb{255, 255, 255}) continue;
      EXPECT_LE(c[0], 127) << x << ',' << y;
      rayPixels += c[0] > 0;
    }
  }
  EXPECT_GT(rayPixels, 100);
  EXPECT_EQ(p.rgb(42, 42), (Rgb{127, 127, 127})) << "where the rays of both stars meet";
}

// A transparent composite is premultiplied: no star pixel exceeds its alpha.
TEST(StarFilter, KeepsAPremultipliedCompositeValid) {
  for (const bool show : {false, true}) {
    Picture p(kSide, kSide, 90);
    for (int y = 40; y < 45; ++y)
      for (int x = 40; x < 45; ++x) p.at(x, y)[3] = 255;
    p.block(40, 40, 5);
    StarSettings s = fourRays();
    s.showSelected = show;
    ASSERT_TRUE(starFilter(s, p.pixels.data(), kSide, kSide, kDpi));
    int drawn = 0;
    for (std::size_t i = 0; i < p.pixels.size(); i += 4) {
      for (std::size_t c = 0; c < 3; ++c) EXPECT_LE(p.pixels[i + c], p.pixels[i + 3]) << i / 4;
      drawn += p.pixels[i + 3] == 90 && p.pixels[i] == 90;
    }
    EXPECT_GT(drawn, 0) << "the rays (or the ring) are drawn up to alpha";
  }
}

// Random lights on a random dark picture: the same bytes on one thread as on eight.
TEST(StarFilter, GivesTheSameBytesAtAnyThreadCount) {
  Picture p(300, 200);
  std::mt19937 random(4);
  for (std::size_t i = 0; i < p.pixels.size(); ++i)
    if (i % 4 != 3) p.pixels[i] = std::uint8_t(random() % 90);
  for (int n = 0; n < 30; ++n) {
    const int size = 2 + int(random() % 5);
    p.block(int(random() % (300 - size)), int(random() % (200 - size)), size,
            {200 + int(random() % 56), 200 + int(random() % 56), 200 + int(random() % 56)});
  }
  StarSettings s = fourRays();
  s.points = 6, s.angle = 10, s.size = 40;
  const int threads = rowThreads();
  std::vector<Bytes> results;
  for (const int count : {1, 8}) {
    setRowThreads(count);
    Picture copy = p;
    ASSERT_TRUE(starFilter(s, copy.pixels.data(), copy.width, copy.height, 150));
    results.push_back(copy.pixels);
  }
  setRowThreads(threads);
  EXPECT_EQ(results[0], results[1]);
  EXPECT_NE(results[0], p.pixels) << "stars were drawn";
}

TEST(StarFilter, ANewerRequestAtTheStartChangesNothing) {
  Picture p = oneSpot();
  const Bytes before = p.pixels;
  EXPECT_FALSE(starFilter(fourRays(), p.pixels.data(), kSide, kSide, kDpi, [] { return true; }));
  EXPECT_EQ(p.pixels, before);
}

// The engine's stage works on the combined layer's buffer of the resolution it is given, with that
// resolution's size and dpi: at 61 dpi the full-resolution spot gets its star, while at the preview's
// 10 dpi (300 below 20: radius 9) the same spot blurs below the threshold.
TEST(StarFilterStage, UsesTheBufferAndDpiOfItsResolution) {
  auto si = test::compositionWithBuffers(kSide, kSide, kSide, kSide);
  si->iOutputImageDPI = kDpi, si->iOutputImageLowResDPI = 10;
  si->iCurrentThreadCount = si->iNewThreadCount.load();
  const StarSettings s = fourRays();
  si->bStarFilerTurnOn = true;
  si->iStarFilterBrightLightThreshold = s.threshold, si->iStarFilterMaxArea = s.maxArea;
  si->iStarFilterWidth = s.width, si->iStarFilterSize = s.size, si->iStarFilterNumberOfPoints = s.points;
  si->iStarFilterStartingAngle = s.angle;
  const Picture spot = oneSpot();
  for (PixelBuffer* buffer :
       {si->pCombinedBitmapInfo->pBitmapData.get(), si->pCombinedBitmapInfo->pBitmapDataLowRes.get()})
    std::copy(spot.pixels.begin(), spot.pixels.end(), buffer->data());
  EngineOperations operations;
  PassContext context{*si};
  operations.starFilter(context, Resolution::Full);
  operations.starFilter(context, Resolution::Preview);
  const PixelBuffer& full = *si->pCombinedBitmapInfo->pBitmapData;
  const PixelBuffer& preview = *si->pCombinedBitmapInfo->pBitmapDataLowRes;
  EXPECT_EQ(full.row(60)[42 * 4], 127);
  EXPECT_EQ(Bytes(preview.data(), preview.data() + preview.byteCount()), spot.pixels);
}

}  // namespace
}  // namespace plovik
