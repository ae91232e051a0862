/*
 * Exercises the sketch and cartoon looks, from single steps to whole runs. Small builders make an
 * RGBA picture and a composition holding sliders and textures; Sketch then rewrites the picture in
 * place and returns false when it is stopped. The tone curve, flood fill, blur and window scan are
 * also called directly, with the composition's working fields set by hand where a step needs them.
 * Expected values come from worked numbers, plain reference loops or recorded hashes. The row
 * thread count and the vector target live outside the composition, so a test that changes one has
 * to put it back.
 */
#include "engine/effects/Sketch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/OutputHashes.h"
#include "engine/effects/SketchWindow.h"
#include "hwy/targets.h"
#include "model/PixelBuffer.h"
#include "platform/RowTeam.h"

namespace plovik {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Every pixel is opaque and the rows are packed without padding, so the tests can index the result
// as (y * w + x) * 4.
Bytes flat(int w, int h, int r, int g, int b) {
  Bytes bitmap;
  for (int i = 0; i < w * h; ++i)
    bitmap.insert(bitmap.end(), {std::uint8_t(r), std::uint8_t(g), std::uint8_t(b), 255});
  return bitmap;
}

// The cast makes the index arithmetic std::size_t before the multiplication by w. Byte 0 stands
// for the whole pixel where a result is grey.
int red(const Bytes& bitmap, int w, int x, int y) { return bitmap[(std::size_t(y) * w + x) * 4]; }

// A composition with the given look and no textures, whatever the pictures folder holds.
std::unique_ptr<SystemInfo> look(int type, int despeckle = 0) {
  auto si = std::make_unique<SystemInfo>();
  si->iCartoonEffectType = type;
  si->iSliderCartoonDespeckle = despeckle;
  // The sliders start at 0 so that a test turns on just the steps it is about; fullLook raises
  // these same fields afterwards.
  si->iSliderCartoonSketchContrast = 0;
  si->iSliderCartoonEffectsWidth = 0;
  si->iSliderCartoonEffectSmoothing = 0;
  si->pPencil = si->pPencil2 = si->pLightParchment = nullptr;
  return si;
}

// A texture whose byte 0, 1 and 2 follow the column and row.
PixelBufferPtr texture(int w, int h, int r0, int g0, int b) {
  auto t = PixelBuffer::create(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Rows are reached through stride(), which need not equal w * 4.
      std::uint8_t* p = t->data() + y * t->stride() + x * 4;
      // Ten per column and one per row keep the texels of an 8 x 8 texture distinct: column 3, row
      // 5 gives r0 + 35. A lookup that is off by one column or row therefore shows up in byte 0.
      // The largest offset there is 77, so small start values do not wrap.
      p[0] = std::uint8_t(r0 + 10 * x + y);
      p[1] = std::uint8_t(g0 + 20 * y);
      p[2] = std::uint8_t(b);
      p[3] = 255;
    }
  return t;
}

// One input colour, the look type and the grey expected in all three colour bytes.
struct GreyCase {
  int r, g, b, type, grey;
};
void PrintTo(const GreyCase& c, std::ostream* os) {
  *os << "(" << c.r << "," << c.g << "," << c.b << ") type " << c.type;
}
class BlackAndWhite : public ::testing::TestWithParam<GreyCase> {};

TEST_P(BlackAndWhite, FollowsTheToneCurve) {
  const GreyCase c = GetParam();
  // The fourth byte is 9, a value unlike any expected grey, so the comparison also proves that the
  // conversion leaves alpha alone.
  Bytes pixel = {std::uint8_t(c.r), std::uint8_t(c.g), std::uint8_t(c.b), 9};
  ConvertBitmapToBlackAndWhite(pixel.data(), 1, 1, 4, 4, c.type);
  EXPECT_EQ(pixel, (Bytes{std::uint8_t(c.grey), std::uint8_t(c.grey), std::uint8_t(c.grey), 9}));
}

// The two types agree at 20 and 100 and part from 128 upwards: 255 stays 255 for type 2 but
// becomes 251 for type 1. The three pure colours fix the channel weights, with blue the heaviest
// (149) and red the lightest (35).
INSTANTIATE_TEST_SUITE_P(Sketch, BlackAndWhite,
                         ::testing::Values(GreyCase{20, 20, 20, 2, 28}, GreyCase{20, 20, 20, 1, 28},
                                           GreyCase{100, 100, 100, 2, 110}, GreyCase{100, 100, 100, 1, 110},
                                           GreyCase{128, 128, 128, 2, 131}, GreyCase{128, 128, 128, 1, 130},
                                           GreyCase{200, 200, 200, 2, 186}, GreyCase{200, 200, 200, 1, 184},
                                           GreyCase{255, 255, 255, 2, 255}, GreyCase{255, 255, 255, 1, 251},
                                           GreyCase{255, 0, 0, 2, 35}, GreyCase{0, 255, 0, 2, 91},
                                           GreyCase{0, 0, 255, 2, 149}));

// A uniform picture has no edges, so one output grey describes the whole result. The pair at grey
// 35 shows what despeckling adds to type 1: without it the result is 47, with it the picture ends
// in pure black or white, here 0.
struct FlatCase {
  int type, despeckle, grey, out;
};
void PrintTo(const FlatCase& c, std::ostream* os) {
  *os << "type " << c.type << " despeckle " << c.despeckle << " grey " << c.grey;
}
class FlatLook : public ::testing::TestWithParam<FlatCase> {};

TEST_P(FlatLook, GivesTheExpectedGrey) {
  const FlatCase c = GetParam();
  auto si = look(c.type, c.despeckle);
  Bytes bitmap = flat(12, 10, c.grey, c.grey, c.grey);
  ASSERT_TRUE(Sketch(*si, bitmap.data(), 12, 10, 300));
  // Comparing the whole bitmap also covers the borders, where a filter window is cut by the
  // image's edge, and the alpha bytes.
  EXPECT_EQ(bitmap, flat(12, 10, c.out, c.out, c.out));
}

// Type 2 below the dodge limit goes black; above it the sketch is white (one below up to rounding).
INSTANTIATE_TEST_SUITE_P(Sketch, FlatLook,
                         ::testing::Values(FlatCase{2, 0, 20, 0}, FlatCase{2, 0, 40, 253},
                                           FlatCase{2, 0, 128, 255}, FlatCase{1, 0, 35, 47},
                                           FlatCase{1, 2, 35, 0}));

TEST(Sketch, DespeckleWhitensSmallSpecksOnlyAndEndsBlackAndWhiteInEveryColumn) {
  constexpr int w = 60, h = 60;
  Bytes bitmap = flat(w, h, 255, 255, 255);
  // Paints a half-open rectangle: x1 and y1 are excluded, so (10, 10, 13, 13) covers 3 x 3 pixels.
  // Alpha keeps its 255.
  const auto black = [&](int x0, int y0, int x1, int y1) {
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x)
        for (int k = 0; k < 3; ++k) bitmap[(std::size_t(y) * w + x) * 4 + k] = 0;
  };
  black(10, 10, 13, 13);  // 9 pixels, below the limit of 20
  black(30, 30, 35, 35);  // 25 pixels
  black(w - 3, 0, w, h);  // a band at the right edge
  auto si = look(1, 2);
  ASSERT_TRUE(Sketch(*si, bitmap.data(), w, h, 300));
  EXPECT_EQ(red(bitmap, w, 11, 11), 255);
  EXPECT_EQ(red(bitmap, w, 32, 32), 0);
  // The band's first and last columns are probed at the top, middle and bottom row, so a pass that
  // stops short of the right edge is noticed.
  for (int y : {0, 30, h - 1})
    for (int x : {w - 3, w - 1}) EXPECT_EQ(red(bitmap, w, x, y), 0) << x << "," << y;
  EXPECT_EQ(red(bitmap, w, 20, 20), 255);
  for (std::size_t i = 0; i < bitmap.size(); i += 4) {
    ASSERT_TRUE(bitmap[i] == 0 || bitmap[i] == 255);
    ASSERT_EQ(bitmap[i], bitmap[i + 1]);
  }
  // The seed lists are emptied by the end of the run while iFillStackSize stays above zero, so
  // after a run that field does not tell the lists' current length.
  EXPECT_TRUE(si->xSeedList.empty());
  EXPECT_GT(si->iFillStackSize, 0);
}

TEST(Sketch, SeedListsGrowByBlocksAndFillWholeRegions) {
  // A region wide enough for many seeds: a comb of columns joined at the top.
  constexpr int w = 20001, h = 3;
  Bytes bitmap(std::size_t(w) * h * 4, 255);
  // Only byte 0 of each pixel is written; the region to fill is marked by that byte alone.
  for (int x = 0; x < w; ++x) bitmap[std::size_t(x) * 4] = 0;
  for (int x = 0; x < w; x += 2)
    for (int y = 1; y < h; ++y) bitmap[(std::size_t(y) * w + x) * 4] = 0;
  auto si = look(1, 2);
  // The fill is called here without Sketch around it, so its dimensions, stride and seed lists
  // must be set first. iFillStackSize has to match the length given to both lists.
  si->iFloodWidth = w;
  si->iFloodHeight = h;
  si->iFloodStride = w * 4;
  si->iFillStackSize = 5000;
  si->xSeedList.assign(5000, 0);
  si->ySeedList.assign(5000, 0);
  floodFillScanlineDespecial(*si, 0, 0, bitmap.data(), 100, 0);
  // The top row has 20001 pixels and the 10001 even columns add two each, 40003 in all. Those
  // columns are what forces the lists past their first block of 5000 seeds.
  EXPECT_EQ(si->iFloodCount, w + (w + 1) / 2 * (h - 1));
  EXPECT_EQ(si->iFillStackSize % 5000, 0);
  EXPECT_GT(si->iFillStackSize, 5000);
  EXPECT_LT(si->iFillStackMax, si->iFillStackSize);
  // The region held 0 and is filled with 100, so a zero left in byte 0 would be a pixel the fill
  // missed.
  for (std::size_t i = 0; i < bitmap.size(); i += 4) ASSERT_NE(bitmap[i], 0);
}

// One row of 16-bit values before and after the blur. With radius 2 the weights are 1, 2, 4, 2, 1
// over 10, which spreads a lone 100 into 10, 20, 40, 20, 10. At an edge the sum is divided by the
// weights inside the row only: 400 / 7 gives 57 and 200 / 9 gives 22, both truncated. Radius 0
// still averages each value with its direct neighbours: 2 x 65025 / 3 = 43350.
struct BlurCase {
  std::vector<int> in;
  int radius;
  std::vector<int> out;
};
void PrintTo(const BlurCase& c, std::ostream* os) { *os << c.in.size() << " values, radius " << c.radius; }
class EdgeBlur : public ::testing::TestWithParam<BlurCase> {};

TEST_P(EdgeBlur, WeighsByDistance) {
  const BlurCase c = GetParam();
  // The values go up to 65025, which is 255 x 255, so the plane needs 16 bits per value.
  std::vector<std::uint16_t> plane(c.in.begin(), c.in.end());
  auto si = look(2);
  ASSERT_TRUE(GaussianBlurBitmap(*si, plane.data(), int(c.in.size()), 1, c.radius));
  EXPECT_EQ(std::vector<int>(plane.begin(), plane.end()), c.out);
}

INSTANTIATE_TEST_SUITE_P(
    Sketch, EdgeBlur,
    ::testing::Values(BlurCase{{0, 0, 0, 0, 100, 0, 0, 0, 0}, 2, {0, 0, 10, 20, 40, 20, 10, 0, 0}},
                      BlurCase{{100, 0, 0, 0}, 2, {57, 22, 11, 0}},
                      BlurCase{{65025, 65025, 0}, 0, {65025, 43350, 32512}},
                      // The widest radius of the vectors' exact sums, and one past it for the integer blur.
                      BlurCase{{65025, 65025, 0, 0, 40000}, 2047, {34032, 34020, 33996, 33985, 33987}},
                      BlurCase{{65025, 65025, 0, 0, 40000}, 3000, {34025, 34017, 34000, 33993, 33994}}));

// Type 4 on a flat light grey: every pixel takes the parchment texel at its stretched position.
TEST(Sketch, TexturesStretchOverTheImageEachByItsOwnSize) {
  constexpr int w = 64, h = 48;
  struct Case {
    int type, grey;
    PixelBufferPtr dense, cross, parchment;
  };
  const PixelBufferPtr eight = texture(8, 8, 0, 0, 255);
  const PixelBufferPtr smallCross = texture(3, 2, 0, 0, 0);
  // The cases cover one texture in all three roles, textures of different sizes, and missing ones.
  // With widths 3 and 5 over 64 pixels, the texel column x * width / 64 changes at x = 22 and x =
  // 13, so using one texture's size for another would pick wrong texels.
  for (const Case& c :
       {Case{4, 128, eight, eight, eight}, Case{4, 128, eight, smallCross, texture(5, 7, 0, 0, 255)},
        Case{4, 128, nullptr, nullptr, nullptr}, Case{3, 20, eight, smallCross, nullptr},
        Case{3, 20, eight, nullptr, nullptr}}) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << " grey " << c.grey);
    auto si = look(c.type);
    si->pPencil = c.dense;
    si->pPencil2 = c.cross;
    si->pLightParchment = c.parchment;
    Bytes bitmap = flat(w, h, c.grey, c.grey, c.grey);
    ASSERT_TRUE(Sketch(*si, bitmap.data(), w, h, 300));
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const std::uint8_t* p = &bitmap[(std::size_t(y) * w + x) * 4];
        if (c.type == 4) {
          // Blue 255 in the texture: the pixel's blue is v itself.
          const int v = p[2];
          // A flat light grey comes out of the sketch as white up to rounding, so v may be 253 to
          // 255. The other channels are derived from the v found, not from a fixed 255.
          ASSERT_GE(v, 253);
          const PixelBuffer* paper = c.parchment.get();
          const int tr =
              paper
                  ? paper->data()[(y * paper->height() / h) * paper->stride() + (x * paper->width() / w) * 4]
                  : 255;
          const int tg = paper ? paper->data()[(y * paper->height() / h) * paper->stride() +
                                               (x * paper->width() / w) * 4 + 1]
                               : 255;
          ASSERT_EQ(p[0], tr * v / 255) << x << "," << y;
          ASSERT_EQ(p[1], tg * v / 255) << x << "," << y;
        } else {
          // The dodge leaves 51, at most 126: the cross texture's byte 0, then the final contrast.
          const PixelBuffer* cross = c.cross.get();
          const int o =
              cross
                  ? cross->data()[(y * cross->height() / h) * cross->stride() + (x * cross->width() / w) * 4]
                  : 51;
          // Without a cross texture 51 gives (51 - 255) x 1.5 + 255 = -51, clamped to 0. The small
          // cross texture peaks at 21, which also clamps to 0; the result rises above 0 only for
          // values over 85.
          const int expected = std::max(0, int((o - 255) * 1.5 + 255));
          ASSERT_EQ(p[0], expected) << x << "," << y;
          ASSERT_EQ(p[2], expected) << x << "," << y;
        }
        ASSERT_EQ(p[3], 255);
      }
  }
}

TEST(Sketch, ColoursTheCartoonAndKeepsPremultipliedChannelsUnderAlpha) {
  constexpr int w = 16, h = 16;
  Bytes bitmap = flat(w, h, 200, 100, 50);
  // Alpha 120 lies below the red of 200, so the bound checked below holds only if the result is
  // limited by alpha.
  for (std::size_t i = 3; i < bitmap.size(); i += 4) bitmap[i] = 120;
  auto si = look(1);
  ASSERT_TRUE(Sketch(*si, bitmap.data(), w, h, 300));
  for (std::size_t i = 0; i < bitmap.size(); i += 4) {
    ASSERT_EQ(bitmap[i + 3], 120);
    for (int k = 0; k < 3; ++k) ASSERT_LE(bitmap[i + k], 120);
  }
  // Opaque: the hue of the source at the cartoon's grey.
  Bytes opaque = flat(w, h, 200, 100, 50);
  ASSERT_TRUE(Sketch(*si, opaque.data(), w, h, 300));
  const int o = opaque[0];
  // With o at 0 the two ratio checks below would pass for any hue.
  EXPECT_GT(o, 0);
  EXPECT_EQ(opaque[1], 100 * o / 200);
  EXPECT_EQ(opaque[2], 50 * o / 200);
}

// Ramps, a parabola and a chequer of blue: smooth and sharp edges, dark and light.
Bytes pattern(int w, int h) {
  Bytes source(std::size_t(w) * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // The remainders make the ramps fall from near 255 back to near 0, which supplies the sharp
      // edges; the blue squares are 9 x 7 pixels of 0 or 220.
      std::uint8_t* p = &source[(std::size_t(y) * w + x) * 4];
      p[0] = std::uint8_t((x * 7 + y * 3) % 256);
      p[1] = std::uint8_t((x * x + y) % 256);
      p[2] = std::uint8_t(((x / 9 + y / 7) % 2) * 220);
      p[3] = 255;
    }
  return source;
}

// Every step and texture of a look, at a resolution of 150 dpi.
std::unique_ptr<SystemInfo> fullLook(int type) {
  auto si = look(type, 3);
  si->iSliderCartoonSketchContrast = 12;
  si->iSliderCartoonEffectsWidth = 5;
  si->iSliderCartoonEffectSmoothing = 40;
  si->pPencil = si->pPencil2 = si->pLightParchment = texture(8, 8, 40, 30, 200);
  return si;
}

TEST(Sketch, OneAndEightThreadsGiveTheSameBytesAndAStopEndsIt) {
  constexpr int w = 97, h = 71;
  const Bytes source = pattern(w, h);
  const int threads = rowThreads();
  for (int type = 1; type <= 4; ++type) {
    SCOPED_TRACE(type);
    auto si = fullLook(type);
    std::vector<Bytes> results;
    // Both runs share one composition, so the second also starts from whatever working state the
    // first left in it.
    for (int n : {1, 8}) {
      setRowThreads(n);
      Bytes bitmap = source;
      ASSERT_TRUE(Sketch(*si, bitmap.data(), w, h, 150));
      results.push_back(bitmap);
    }
    setRowThreads(threads);
    EXPECT_EQ(results[0], results[1]);
    // Guards against a look that does nothing, which would pass the comparison of thread counts.
    EXPECT_NE(results[0], source);
    Bytes stopped = source;
    // A stop request that is already set makes Sketch return false, and the caller's picture must
    // keep its original bytes.
    EXPECT_FALSE(Sketch(*si, stopped.data(), w, h, 150, [] { return true; }));
    EXPECT_EQ(stopped, source);
  }
}

// Each look of pictures whose widths and heights are no multiple of a vector or a block of lines, held
// to the bytes recorded from the looks worked out one pixel and one line at a time, on each vector
// target and at eight threads.
TEST(Sketch, OddSizesGiveTheRecordedBytesOnEveryTarget) {
  struct Case {
    int w, h, type;
    std::uint64_t hash;
  };
  const Case cases[] = {{97, 71, 1, 0xaa5726385548a64b}, {97, 71, 2, 0x99abac013dd7a11b},
                        {97, 71, 3, 0x0cf0a060b3e5c01a}, {97, 71, 4, 0xe2cef9647cca0b46},
                        {5, 3, 1, 0xf682c6ae12bb1266},   {35, 19, 2, 0xfce70215daea986a}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << " x " << c.h << " type " << c.type);
    const Bytes source = pattern(c.w, c.h);
    const auto run = [&](int threads) {
      // Each run gets a new composition, so no state carries over between targets or thread
      // counts.
      auto si = fullLook(c.type);
      const int before = rowThreads();
      setRowThreads(threads);
      Bytes bitmap = source;
      Sketch(*si, bitmap.data(), c.w, c.h, 150);
      setRowThreads(before);
      char text[32];
      // Both hashes are formatted alike, padded to 16 digits, because they are compared as text; a
      // leading zero such as in 0x0cf0... must not be dropped. The cast matches the type that %llx
      // requires.
      std::snprintf(text, sizeof text, "0x%016llx",
                    (unsigned long long)test::fnv1a(bitmap.data(), bitmap.size()));
      return std::string(text);
    };
    char recorded[32];
    std::snprintf(recorded, sizeof recorded, "0x%016llx", (unsigned long long)c.hash);
    test::expectEverywhere(recorded, run);
  }
}

// The flattening's window scan against a count pixel by pixel, on each vector target: rows where the
// image's edges cut the window, widths that end in a partial vector, and tolerances that take no grey,
// some, or (beyond 255) every one.
TEST(Sketch, WindowScanCountsTheGreysNearEachMeanOnEveryTarget) {
  struct Case {
    int width, y0, y1, tolerance;
  };
  const Case cases[] = {{3, 0, 2, 10}, {7, 0, 6, 0}, {75, 2, 8, 12}, {75, 0, 3, -5}, {131, 4, 10, 300}};
  // Highway's target override outlives the test, so the destructor clears it however the scope is
  // left.
  struct Release {
    ~Release() { hwy::SetSupportedTargetsForTest(0); }
  } release;
  for (const Case& c : cases) {
    // The image ends at the last row scanned, so the scan has no spare rows below y1 to read.
    const int height = c.y1 + 1;
    Bytes grey(std::size_t(c.width) * height);
    // The greys fall into three bands, 0 to 28, 80 to 108 and 160 to 188, so a moderate tolerance
    // takes some neighbours and leaves others out.
    for (std::size_t i = 0; i < grey.size(); ++i) grey[i] = std::uint8_t(i * 37 % 29 + (i % 3) * 80);
    std::vector<std::int16_t> means(std::size_t(c.width));
    for (int x = 0; x < c.width; ++x) means[std::size_t(x)] = std::int16_t(x * 53 % 256);
    std::vector<int> wantNear, wantSum;
    for (int x = 0; x < c.width; ++x) {
      int near = 0, sum = 0;
      for (int j = c.y0; j <= c.y1; ++j)
        for (int i = std::max(0, x - 3); i <= std::min(c.width - 1, x + 3); ++i) {
          const int v = grey[std::size_t(j) * c.width + i];
          // A tolerance of -5 accepts nothing, since a distance is never negative, so count and
          // sum must both be 0.
          if (std::abs(v - means[std::size_t(x)]) <= c.tolerance) ++near, sum += v;
        }
      wantNear.push_back(near);
      wantSum.push_back(sum);
    }
    for (const std::int64_t target : hwy::SupportedAndGeneratedTargets()) {
      hwy::SetSupportedTargetsForTest(target);
      // Counts and sums are never negative, so a -1 left over marks an element the scan did not
      // write, as in a partial last vector. At most 7 x 7 values of up to 255 are added, 12495,
      // which fits 16 signed bits.
      std::vector<std::int16_t> near(std::size_t(c.width), -1), sum(std::size_t(c.width), -1);
      countNearMean(grey.data(), c.width, c.y0, c.y1, means.data(), c.tolerance, near.data(), sum.data());
      EXPECT_EQ(std::vector<int>(near.begin(), near.end()), wantNear)
          << hwy::TargetName(target) << ' ' << c.width;
      EXPECT_EQ(std::vector<int>(sum.begin(), sum.end()), wantSum)
          << hwy::TargetName(target) << ' ' << c.width;
    }
  }
}

}  // namespace
}  // namespace plovik
