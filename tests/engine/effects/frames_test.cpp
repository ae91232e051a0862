/*
 * Draws frames with AddFrame on small pages and compares single pixels with values worked out by
 * hand: where each shape lies, how its fill, transparency, feather and texture mix with the page,
 * and what a bad path or a stop request leaves behind. The usual path is a page of one grey, a red
 * frame with a few fields changed, one AddFrame call, then exact comparisons against red and the
 * old grey. Some tests call the shape functions on a bare mask instead, to check the outline apart
 * from its fill. The random generator is state shared by the whole process, so tests that look at
 * it seed it first.
 */
#include "engine/effects/Frames.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>
#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <set>
#include <utility>
#include <vector>

#include "engine/PixelBytes.h"
#include "platform/Random.h"

namespace plovik {
namespace {

// The height is the short side, so one percent of thickness is 0.8 pixel. The bands, corners and
// sample points below are worked out for this size and must be redone if it changes.
constexpr int kW = 100, kH = 80;

// Opaque, and with a red level between 0 and 255, so that a pixel left alone, one fully framed and
// one in between can all be told apart.
PixelBufferPtr greyPage(int w = kW, int h = kH) {
  PixelBufferPtr page = PixelBuffer::create(w, h);
  fillPixels(*page, {100, 100, 100, 255});
  return page;
}

// Type picks the shape: 1 the rectangle, 2 the oval, 3 the heart, 4 the jagged edge. Fields not
// set here, such as the thickness, keep the defaults of ImageFrame, and several tests below count
// on those.
ImageFrame redFrame(int type) {
  ImageFrame frame;
  frame.iFrameType = type;
  // Mode 1 fills with the frame's colour, 2 with the blurred page and 4 with an image file.
  frame.iFrameMode = 1;
  frame.iFrameColorRed = 255;
  // Without a feather the edges are hard, which the exact comparisons with red need.
  frame.iFrameFeather = 0;
  return frame;
}

// An exact match: a border pixel mixed even slightly with the page does not count as red.
bool isRed(const PixelBuffer& page, int x, int y) { return pixelAt(page, x, y) == Bytes{255, 0, 0, 255}; }

struct RectCase {
  const char* name;
  int thickness;
  bool arch;
  // In whole pixels, with the fraction dropped: 1 percent of 80 is 0.8 and gives no band at all,
  // 25 percent gives 20.
  int band;        // left, right and top
  int bottomBand;  // 0: none
};

// min(100, 80) x 10 % = 8.
const RectCase kRects[] = {
    {"Plain", 10, false, 8, 8}, {"Arched", 10, true, 8, 0},  {"NoThickness", 0, false, 0, 0},
    {"Thin", 1, false, 0, 0},   {"Wide", 25, false, 20, 20},
};

TEST(Frames, TheRectangleIsBandsOfThicknessPercentOfTheShortSide) {
  for (const RectCase& c : kRects) {
    ImageFrame frame = redFrame(1);
    frame.iFrameThickness = c.thickness;
    frame.bFrameArch = c.arch;
    PixelBufferPtr page = greyPage();
    AddFrame(frame, *page, 72);
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        // A bottom band of 0 makes the last test false for every row, so the arch is open below
        // while its side bands still run down to the last row.
        const bool framed = x < c.band || x >= kW - c.band || y < c.band || y >= kH - c.bottomBand;
        ASSERT_EQ(isRed(*page, x, y), framed) << c.name << " at " << x << ',' << y;
        // Checking the grey as well pins the edge from both sides: a pixel that is merely not red
        // would otherwise pass.
        if (!framed) {
          ASSERT_EQ(pixelAt(*page, x, y), (Bytes{100, 100, 100, 255})) << c.name;
        }
      }
  }
}

struct TransparencyCase {
  int transparency;
  // At 50, red is (255 + 100) / 2 = 177.5, kept as 177, and green and blue are (0 + 100) / 2 = 50.
  Bytes border;
};

// A transparency outside 0-100 (from a project file) is held to the nearest of the two.
const TransparencyCase kTransparencies[] = {{0, {255, 0, 0, 255}},
                                            {50, {177, 50, 50, 255}},
                                            {100, {100, 100, 100, 255}},
                                            {-50, {255, 0, 0, 255}},
                                            {150, {100, 100, 100, 255}}};

TEST(Frames, TransparencyMixesTheFillWithThePage) {
  for (const TransparencyCase& c : kTransparencies) {
    ImageFrame frame = redFrame(1);
    frame.iFrameTransparency = c.transparency;
    PixelBufferPtr page = greyPage();
    AddFrame(frame, *page, 72);
    // Column 2 is inside the left band; (50, 40) is the middle of the page, which no transparency
    // may change.
    EXPECT_EQ(pixelAt(*page, 2, 40), c.border) << c.transparency;
    EXPECT_EQ(pixelAt(*page, 50, 40), (Bytes{100, 100, 100, 255})) << c.transparency;
  }
}

// Count of red pixels from the edge towards the centre along a row or a column.
int redRun(const PixelBuffer& page, int x, int y, int dx, int dy) {
  int n = 0;
  // The bounds come before the pixel read, so a run across the whole page stops at its edge. The
  // step must not be (0, 0), or a red start would loop for ever.
  while (x >= 0 && y >= 0 && x < page.width() && y < page.height() && isRed(page, x, y))
    ++n, x += dx, y += dy;
  return n;
}

TEST(Frames, TheOvalFramesTheCornersWithEvenBands) {
  for (const bool arch : {false, true}) {
    ImageFrame frame = redFrame(2);
    frame.bFrameArch = arch;
    PixelBufferPtr page = greyPage();
    AddFrame(frame, *page, 72);
    EXPECT_EQ(pixelAt(*page, 50, 40), (Bytes{100, 100, 100, 255}));
    for (const auto& [x, y] : {std::pair{0, 0}, {kW - 1, 0}, {3, 5}})
      EXPECT_TRUE(isRed(*page, x, y)) << arch << " at " << x << ',' << y;
    // The arch runs straight down the sides and leaves the bottom open.
    EXPECT_TRUE(isRed(*page, 0, kH - 1)) << arch;
    // The middle of the last row tells the two shapes apart: the full oval frames it, the arch
    // does not.
    EXPECT_EQ(isRed(*page, 50, kH - 1), !arch);
    // a = 45: a band of 5 at the sides; b = 40 - 5: the same at the top.
    const int side = redRun(*page, 0, 40, 1, 0), top = redRun(*page, 50, 0, 0, 1);
    // One pixel either way is allowed for the rounding of the curve.
    EXPECT_NEAR(side, 5, 1) << arch;
    EXPECT_NEAR(top, side, 1) << arch;
  }
}

TEST(Frames, AFeatheredBorderFadesIntoThePage) {
  ImageFrame frame = redFrame(1);
  frame.iFrameFeather = 25;
  PixelBufferPtr page = greyPage();
  AddFrame(frame, *page, 72);
  // Above any level, so the first column passes; from there red may stay level or fall, but never
  // rise again on its way into the page.
  int previous = 256;
  for (int x = 0; x <= 20; ++x) {
    const int red = pixelAt(*page, x, 40)[0];
    EXPECT_LE(red, previous) << x;
    previous = red;
  }
  EXPECT_EQ(pixelAt(*page, 0, 40)[0], 255);
  // Just inside the band and just past it, the border is part-way between fill and page.
  for (const int x : {7, 8}) {
    EXPECT_GT(pixelAt(*page, x, 40)[0], 100) << x;
    EXPECT_LT(pixelAt(*page, x, 40)[0], 255) << x;
  }
  EXPECT_EQ(pixelAt(*page, 50, 40)[0], 100);
}

TEST(Frames, AFrameImageIsScaledOntoTheBorder) {
  QTemporaryDir dir;
  const QString file = dir.filePath("frame.png");
  // 50 x 40: scale 0.5, so page (x, y) reads image (trunc(x / 2), trunc(y / 2)).
  QImage image(50, 40, QImage::Format_RGB32);
  // Each pixel holds its own coordinates in red and green, so a colour found on the page names the
  // image pixel it was read from. PNG is lossless and keeps them exact.
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 50; ++x) image.setPixel(x, y, qRgb(x, y, 7));
  ASSERT_TRUE(image.save(file));
  ImageFrame frame = redFrame(1);
  frame.iFrameMode = 4;
  frame.sFrameImagePath = file.toStdString();
  PixelBufferPtr page = greyPage();
  AddFrame(frame, *page, 72);
  // 3 / 2 and 35 / 2 truncate to 1 and 17; below, 97 / 2 and 79 / 2 give 48 and 39, the latter
  // being the image's last row.
  EXPECT_EQ(pixelAt(*page, 3, 35), (Bytes{1, 17, 7, 255}));
  EXPECT_EQ(pixelAt(*page, 97, 79), (Bytes{48, 39, 7, 255}));

  // With no path or no such file the border stays as the page was; it does not fall back to the
  // frame's red.
  for (const std::string& path : {std::string(), dir.filePath("missing.png").toStdString()}) {
    frame.sFrameImagePath = path;
    page = greyPage();
    AddFrame(frame, *page, 72);
    EXPECT_EQ(pixelAt(*page, 3, 35), (Bytes{100, 100, 100, 255})) << path;
  }
}

TEST(Frames, AFrameOnATransparentPageStaysWithinAlpha) {
  PixelBufferPtr page = PixelBuffer::create(kW, kH);
  fillPixels(*page, {0, 0, 0, 0});
  AddFrame(redFrame(1), *page, 72);
  // (2, 2) is inside the band, which would be red on an opaque page. With an alpha of 0 the colour
  // levels must stay 0 too.
  EXPECT_EQ(pixelAt(*page, 2, 2), (Bytes{0, 0, 0, 0}));
}

struct BlurCase {
  int blur;
  bool blurred;
};

// Factor blur / 500 blurs only above 0.0005; the smallest blur has a radius of 1 pixel.
const BlurCase kBlurs[] = {{0, false}, {-100, false}, {1, true}, {20, true}};

TEST(Frames, TheBlurredFillBlursOnlyAboveTheThreshold) {
  for (const BlurCase& c : kBlurs) {
    ImageFrame frame = redFrame(1);
    // The fill is now the page's own blurred pixels, so the frame's red plays no part and the page
    // needs a pattern to show a blur.
    frame.iFrameMode = 2;
    frame.iFrameBlur = c.blur;
    // Columns alternately black and 200 grey: any blur mixes them.
    PixelBufferPtr page = PixelBuffer::create(kW, kH);
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        std::uint8_t* p = page->row(y) + 4 * x;
        p[0] = p[1] = p[2] = x % 2 == 0 ? 0 : 200, p[3] = 255;
      }
    AddFrame(frame, *page, 300);
    // One black and one grey column, both in the left band. A blur has to change each of them, and
    // without one each must keep its own level.
    for (const int x : {2, 3}) {
      const int own = x % 2 == 0 ? 0 : 200;
      EXPECT_EQ(pixelAt(*page, x, 40)[0] != own, c.blurred) << c.blur << " at " << x;
    }
    EXPECT_EQ(pixelAt(*page, 50, 40), (Bytes{0, 0, 0, 255})) << c.blur;
  }
}

// The unframed pixels 4-connected to (x, y): the inside of a shape drawn around it.
std::vector<std::vector<bool>> openRegion(const PixelBuffer& page, int x, int y) {
  const int w = page.width(), h = page.height();
  std::vector<std::vector<bool>> region(static_cast<std::size_t>(w),
                                        std::vector<bool>(static_cast<std::size_t>(h)));
  std::vector<std::pair<int, int>> todo{{x, y}};
  while (!todo.empty()) {
    const auto [px, py] = todo.back();
    todo.pop_back();
    // A pixel can be pushed by several neighbours; the mark drops the repeats and ends the loop.
    // The bounds must be tested before the mark is read.
    if (px < 0 || py < 0 || px >= w || py >= h || region[std::size_t(px)][std::size_t(py)]) continue;
    if (pixelAt(page, px, py) != Bytes{100, 100, 100, 255}) continue;
    region[std::size_t(px)][std::size_t(py)] = true;
    // Diagonal neighbours are left out, so an outline whose pixels touch only at their corners
    // still holds the fill in.
    todo.insert(todo.end(), {{px + 1, py}, {px - 1, py}, {px, py + 1}, {px, py - 1}});
  }
  return region;
}

TEST(Frames, TheHeartFramesEverythingOutsideOneWholeHeart) {
  // A page slightly wide, one very wide and one taller than it is wide.
  for (const auto& [w, h] : {std::pair{kW, kH}, {300, 100}, {80, 120}}) {
    PixelBufferPtr page = greyPage(w, h);
    AddFrame(redFrame(3), *page, 72);
    EXPECT_EQ(pixelAt(*page, w / 2, h / 2), (Bytes{100, 100, 100, 255})) << w << 'x' << h;
    for (const auto& [x, y] :
         {std::pair{0, 0}, {w - 1, 0}, {0, h - 1}, {w - 1, h - 1}, {w / 2, h - 1}, {w / 2, 0}})
      EXPECT_TRUE(isRed(*page, x, y)) << w << 'x' << h << " at " << x << ',' << y;
    // The fill from the edges stops at the outline everywhere: no framed stripe runs through the
    // heart, which reaches across the middle half of the page in one piece, each of its columns one run.
    const auto heart = openRegion(*page, w / 2, h / 2);
    // Starting values of an empty range: if no column holds any heart, both comparisons after the
    // loop fail.
    int left = w, right = -1;
    for (int x = 0; x < w; ++x) {
      const auto& column = heart[std::size_t(x)];
      const auto top = std::find(column.begin(), column.end(), true);
      if (top == column.end()) continue;
      left = std::min(left, x), right = std::max(right, x);
      // The column's first run ends here; any heart pixel found after it would mean that a framed
      // stripe cuts the column in two.
      const auto bottom = std::find(top, column.end(), false);
      ASSERT_EQ(std::find(bottom, column.end(), true), column.end()) << w << 'x' << h << " column " << x;
      if (x == w / 2) {
        EXPECT_GT(bottom - top, h / 2) << w << 'x' << h;
      }
    }
    EXPECT_LT(left, w / 4) << w << 'x' << h;
    EXPECT_GT(right, 3 * w / 4) << w << 'x' << h;
    // Every pixel is either the fill or untouched: the outline itself became frame.
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        ASSERT_TRUE(isRed(*page, x, y) || pixelAt(*page, x, y) == (Bytes{100, 100, 100, 255}))
            << x << ',' << y;
  }
}

TEST(Frames, NoHeartOnAPageUnderTwoPixelsOrWhenStopped) {
  for (const auto& [w, h] : {std::pair{1, 50}, {50, 1}, {1, 1}}) {
    PixelBufferPtr page = greyPage(w, h);
    AddFrame(redFrame(3), *page, 72);
    EXPECT_EQ(pixelAt(*page, 0, 0), (Bytes{100, 100, 100, 255})) << w << 'x' << h;
  }
  PixelBufferPtr mask = PixelBuffer::create(kW, kH);
  // The stop request is already true when first asked. The function reports an unfinished heart by
  // returning false, and the AddFrame call below must then leave the page unframed.
  EXPECT_FALSE(DrawHeartFrame(redFrame(3), *mask, [] { return true; }));
  PixelBufferPtr page = greyPage();
  AddFrame(redFrame(3), *page, 72, [] { return true; });
  EXPECT_EQ(pixelAt(*page, 0, 0), (Bytes{100, 100, 100, 255}));
}

TEST(Frames, TheJaggedEdgeLiesInItsBandWithCornersFramed) {
  PixelBufferPtr page = greyPage();
  AddFrame(redFrame(4), *page, 72);
  // Band 8: the peaks reach between 2 and 6 pixels in, the inner edge 8.
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      // Distance to the nearest side, 0 on the outermost pixels. Between 2 and 8 nothing is
      // asserted, since the peaks fall at random there.
      const int edge = std::min({x, y, kW - 1 - x, kH - 1 - y});
      const bool corner = (x <= 8 || x >= kW - 9) && (y <= 8 || y >= kH - 9);
      if (edge < 2 || corner) {
        ASSERT_TRUE(isRed(*page, x, y)) << x << ',' << y;
      }
      if (edge > 8) {
        ASSERT_EQ(pixelAt(*page, x, y), (Bytes{100, 100, 100, 255})) << x << ',' << y;
      }
    }
  // Jagged: the band's depth along the right edge changes from row to row.
  std::set<int> depths;
  // Rows near the top and bottom are skipped because the framed corners would hide the jags. The
  // inner loop needs no bound: the assertions above have shown that a pixel 9 in from the right is
  // grey.
  for (int y = 10; y < kH - 10; ++y) {
    int depth = 0;
    while (isRed(*page, kW - 1 - depth, y)) ++depth;
    depths.insert(depth);
  }
  // A straight band would give a single depth.
  EXPECT_GE(depths.size(), 3u);
}

// Draws the outline without a page or a fill, so that two draws can be compared byte for byte.
PixelBufferPtr jaggedMask(const ImageFrame& frame, int dpi) {
  PixelBufferPtr mask = PixelBuffer::create(kW, kH);
  DrawJaggedFrame(frame, *mask, dpi);
  return mask;
}

bool sameBytes(const PixelBuffer& a, const PixelBuffer& b) {
  // The sizes are compared first, so memcmp does not read past the end of the shorter buffer.
  return a.byteCount() == b.byteCount() && std::memcmp(a.data(), b.data(), a.byteCount()) == 0;
}

TEST(Frames, TheJaggedEdgeIsTheSameAtEveryDraw) {
  const ImageFrame frame = redFrame(4);
  plovik::srand(1);
  const PixelBufferPtr first = jaggedMask(frame, 72);
  const int afterFirst = plovik::rand();
  // A different seed, moved on by five numbers: the second draw can match the first only if
  // drawing sets the generator itself. The equal numbers after each draw show that it is also left
  // in the same state.
  plovik::srand(1234);
  for (int i = 0; i < 5; ++i) plovik::rand();
  const PixelBufferPtr second = jaggedMask(frame, 72);
  EXPECT_TRUE(sameBytes(*first, *second));
  EXPECT_EQ(plovik::rand(), afterFirst);
  // Back to the state before the first draw; had that draw left the generator alone, the next
  // number would be afterFirst.
  plovik::srand(1);
  EXPECT_NE(plovik::rand(), afterFirst);  // the edge drew from the generator
}

TEST(Frames, AJaggedEdgeAtNoDotsPerInchIsDrawnAsAtOne) {
  const ImageFrame frame = redFrame(4);
  const PixelBufferPtr one = jaggedMask(frame, 1);
  // Since every draw reseeds, the resolution is the only thing that could make these masks differ.
  for (const int dpi : {0, -72}) EXPECT_TRUE(sameBytes(*jaggedMask(frame, dpi), *one)) << dpi;
}

TEST(Frames, ANegativeJaggedThicknessLeavesThePageAndStillReseeds) {
  ImageFrame frame = redFrame(4);
  frame.iFrameThickness = -10;
  plovik::srand(77);
  PixelBufferPtr page = greyPage();
  AddFrame(frame, *page, 72);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x)
      ASSERT_EQ(pixelAt(*page, x, y), (Bytes{100, 100, 100, 255})) << x << ',' << y;
  // If AddFrame did not reseed, the second call would leave the generator further along its
  // sequence and the two numbers would come from different places in it.
  const int after = plovik::rand();
  AddFrame(frame, *page, 72);
  EXPECT_EQ(plovik::rand(), after);
}

struct LineCase {
  const char* name;
  int x0, y0, x1, y1;
  std::vector<std::pair<int, int>> red;  // every red pixel of a 6 x 4 mask
};

// Steep has x = 5 - y / 3, so rows 1 and 2 truncate 4.67 and 4.33 to 4. Clipped climbs half a row
// per column: columns 7 and 6 are outside the mask, column 5 gives 2, column 4 gives trunc(2.5) =
// 2 and column 3 gives 3.
const LineCase kLines[] = {
    {"Vertical", 2, 3, 2, 1, {{2, 1}, {2, 2}, {2, 3}}},
    {"Horizontal", -3, 0, 1, 0, {{0, 0}, {1, 0}}},
    // Rows (0, 0) and (3, 1), columns (1, 0) and (2, 0): trunc(1/3) and trunc(2/3).
    {"Shallow", 0, 0, 3, 1, {{0, 0}, {1, 0}, {2, 0}, {3, 1}}},
    {"Steep", 5, 0, 4, 3, {{5, 0}, {4, 1}, {4, 2}, {4, 3}}},
    {"OffThePage", 10, 0, 20, 3, {}},
    {"Clipped", 7, 1, 3, 3, {{5, 2}, {4, 2}, {3, 3}}},
};

TEST(Frames, DrawRedLinePaintsOnePixelPerRowAndColumnCrossed) {
  for (const LineCase& c : kLines) {
    PixelBufferPtr mask = PixelBuffer::create(6, 4);
    DrawRedLine(c.x0, c.y0, c.x1, c.y1, *mask);
    std::vector<std::pair<int, int>> red;
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 6; ++x) {
        const Bytes p = pixelAt(*mask, x, y);
        // A new mask is all zero, and the line sets red alone: alpha stays 0 on painted pixels.
        if (p != Bytes{0, 0, 0, 0}) {
          EXPECT_EQ(p, (Bytes{255, 0, 0, 0})) << c.name;
          red.emplace_back(x, y);
        }
      }
    // The scan collects row by row while pairs sort by x, so both lists are sorted and the table
    // may give its pixels in any order.
    std::sort(red.begin(), red.end());
    std::vector<std::pair<int, int>> expected = c.red;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(red, expected) << c.name;
  }
  // Far-off end points are clipped, not walked.
  PixelBufferPtr mask = PixelBuffer::create(6, 4);
  // The ends are 4 000 000 000 apart, more than a 32-bit int holds. Over the mask y is 3 x (2 000
  // 000 000 + x) / 4 000 000 000, just about 1.5, so all six columns are painted in row 1.
  DrawRedLine(-2000000000, 0, 2000000000, 3, *mask);
  for (int x = 0; x < 6; ++x) EXPECT_EQ(pixelAt(*mask, x, 1), (Bytes{255, 0, 0, 0})) << x;
}

// A page of many colours, so that every fill and every texture shows.
PixelBufferPtr patternPage() {
  PixelBufferPtr page = PixelBuffer::create(kW, kH);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      std::uint8_t* p = page->row(y) + 4 * x;
      // The first two fit a byte as they are, at most 2 x 99 = 198 and 3 x 79 = 237; only the
      // product has to wrap.
      p[0] = std::uint8_t(2 * x), p[1] = std::uint8_t(3 * y), p[2] = std::uint8_t((x * y) % 256), p[3] = 255;
    }
  return page;
}

TEST(Frames, OneThreadAndEightGiveTheSameBytesAndLeaveTheGeneratorAlike) {
  QTemporaryDir dir;
  const QString textureFile = dir.filePath("texture.png");
  QImage texture(13, 9, QImage::Format_RGB32);
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 13; ++x) texture.setPixel(x, y, qRgb((x * 41 + y * 77) % 256, 0, 0));
  ASSERT_TRUE(texture.save(textureFile));
  const QString imageFile = dir.filePath("frame.png");
  // Half the page in each direction, like the frame image of the scaling test, but with varied
  // levels.
  ASSERT_TRUE(texture.scaled(50, 40).save(imageFile));

  struct Case {
    const char* name;
    int type, mode, offsetPercent;  // offsetPercent -1: no texture
  };
  const Case cases[] = {{"Colour", 2, 1, -1},
                        {"Blurred", 1, 2, -1},
                        {"Image", 3, 4, -1},
                        {"StillTexture", 2, 1, 0},
                        {"DisplacingTexture", 4, 1, 400}};
  for (const Case& c : cases) {
    ImageFrame frame = redFrame(c.type);
    frame.iFrameMode = c.mode;
    frame.iFrameFeather = 25;
    frame.sFrameImagePath = imageFile.toStdString();
    frame.oTexture.bHaveTexture = c.offsetPercent >= 0;
    frame.oTexture.iTextureOffsetPercent = c.offsetPercent;
    frame.oTexture.sTextureFileName = textureFile.toStdString();
    std::array<PixelBufferPtr, 2> pages;
    std::array<int, 2> next{};
    for (int i = 0; i < 2; ++i) {
      pages[i] = patternPage();
      // The same seed before each run, so that the numbers drawn afterwards can be compared:
      // AddFrame must leave the generator in the same state however many threads it used.
      plovik::srand(3);
      AddFrame(frame, *pages[i], 72, {}, nullptr, i == 0 ? 1 : 8);
      next[i] = plovik::rand();
    }
    // Without this, a frame that failed to draw at all would pass as equal at both thread counts.
    EXPECT_FALSE(sameBytes(*pages[0], *patternPage())) << c.name;
    EXPECT_TRUE(sameBytes(*pages[0], *pages[1])) << c.name;
    EXPECT_EQ(next[0], next[1]) << c.name;
  }
}

// Level 127 neither displaces nor adds relief. Red 255 is relit to 179.60 (I = 255,
// J = sqrt(126.5 x 255)) and blended 70 % over itself: 202. Where the mask is empty the texture is
// blended in by 0.
TEST(Frames, TheFrameTextureIsBlendedByTheCoverage) {
  QTemporaryDir dir;
  const QString file = dir.filePath("level127.png");
  QImage texture(4, 4, QImage::Format_RGB32);
  // One level throughout, so the result does not depend on which texture pixel lands where.
  texture.fill(qRgb(127, 127, 127));
  ASSERT_TRUE(texture.save(file));
  ImageFrame frame = redFrame(1);
  frame.oTexture.bHaveTexture = true;
  frame.oTexture.sTextureFileName = file.toStdString();
  frame.oTexture.iTextureBrightness = 50;
  frame.oTexture.iTextureContrast = 50;
  // 0.7 x 179.60 + 0.3 x 255 = 202.22, stored as 202; green and blue are 0 in the fill and stay 0.
  frame.oTexture.iTexturePercent = 70;
  PixelBufferPtr page = greyPage();
  AddFrame(frame, *page, 72);
  EXPECT_EQ(pixelAt(*page, 2, 40), (Bytes{202, 0, 0, 255}));
  EXPECT_EQ(pixelAt(*page, 50, 40), (Bytes{100, 100, 100, 255}));

  // A texture that cannot be loaded drops the whole frame, not just the texture: the border keeps
  // the page's grey.
  frame.oTexture.sTextureFileName = dir.filePath("missing.png").toStdString();
  page = greyPage();
  AddFrame(frame, *page, 72);
  EXPECT_EQ(pixelAt(*page, 2, 40), (Bytes{100, 100, 100, 255}));
}

}  // namespace
}  // namespace plovik
