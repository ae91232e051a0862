#include "engine/effects/Frames.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>

#include "engine/PixelBytes.h"

namespace plovik {
namespace {

constexpr int kW = 100, kH = 80;

PixelBufferPtr greyPage() {
  PixelBufferPtr page = PixelBuffer::create(kW, kH);
  fillPixels(*page, {100, 100, 100, 255});
  return page;
}

ImageFrame redFrame(int type) {
  ImageFrame frame;
  frame.iFrameType = type;
  frame.iFrameMode = 1;
  frame.iFrameColorRed = 255;
  frame.iFrameFeather = 0;
  return frame;
}

bool isRed(const PixelBuffer& page, int x, int y) { return pixelAt(page, x, y) == Bytes{255, 0, 0, 255}; }

struct RectCase {
  const char* name;
  int thickness;
  bool arch;
  int band;        // left, right and top
  int bottomBand;  // 0: none
};

// min(100, 80) x 10 % = 8.
const RectCase kRects[] = {
    {"Plain", 10, false, 8, 8}, {"Arched", 10, true, 8, 0}, {"NoThickness", 0, false, 0, 0},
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
        const bool framed = x < c.band || x >= kW - c.band || y < c.band || y >= kH - c.bottomBand;
        ASSERT_EQ(isRed(*page, x, y), framed) << c.name << " at " << x << ',' << y;
        if (!framed) ASSERT_EQ(pixelAt(*page, x, y), (Bytes{100, 100, 100, 255})) << c.name;
      }
  }
}

struct TransparencyCase {
  int transparency;
  Bytes border;
};

const TransparencyCase kTransparencies[] = {
    {0, {255, 0, 0, 255}}, {50, {177, 50, 50, 255}}, {100, {100, 100, 100, 255}}, {-50, {255, 0, 0, 255}}};

TEST(Frames, TransparencyMixesTheFillWithThePage) {
  for (const TransparencyCase& c : kTransparencies) {
    ImageFrame frame = redFrame(1);
    frame.iFrameTransparency = c.transparency;
    PixelBufferPtr page = greyPage();
    AddFrame(frame, *page, 72);
    EXPECT_EQ(pixelAt(*page, 2, 40), c.border) << c.transparency;
    EXPECT_EQ(pixelAt(*page, 50, 40), (Bytes{100, 100, 100, 255})) << c.transparency;
  }
}

// Count of red pixels from the edge towards the centre along a row or a column.
int redRun(const PixelBuffer& page, int x, int y, int dx, int dy) {
  int n = 0;
  while (x >= 0 && y >= 0 && x < page.width() && y < page.height() && isRed(page, x, y)) ++n, x += dx, y += dy;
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
    EXPECT_EQ(isRed(*page, 50, kH - 1), !arch);
    // a = 45: a band of 5 at the sides; b = 40 - 5: the same at the top.
    const int side = redRun(*page, 0, 40, 1, 0), top = redRun(*page, 50, 0, 0, 1);
    EXPECT_NEAR(side, 5, 1) << arch;
    EXPECT_NEAR(top, side, 1) << arch;
  }
}

TEST(Frames, AFeatheredBorderFadesIntoThePage) {
  ImageFrame frame = redFrame(1);
  frame.iFrameFeather = 25;
  PixelBufferPtr page = greyPage();
  AddFrame(frame, *page, 72);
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
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 50; ++x) image.setPixel(x, y, qRgb(x, y, 7));
  ASSERT_TRUE(image.save(file));
  ImageFrame frame = redFrame(1);
  frame.iFrameMode = 4;
  frame.sFrameImagePath = file.toStdString();
  PixelBufferPtr page = greyPage();
  AddFrame(frame, *page, 72);
  EXPECT_EQ(pixelAt(*page, 3, 35), (Bytes{1, 17, 7, 255}));
  EXPECT_EQ(pixelAt(*page, 97, 79), (Bytes{48, 39, 7, 255}));

  for (const std::string path : {std::string(), dir.filePath("missing.png").toStdString()}) {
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
  EXPECT_EQ(pixelAt(*page, 2, 2), (Bytes{0, 0, 0, 0}));
}

}  // namespace
}  // namespace plovik
