/*
 * Checks the geometry and the pixels of the canvas a source picture is placed on. sourceCanvasSize
 * is tested alone with a table of angles, then placeOnCanvas is compared with Qt's own turning and
 * mirroring, with the fill colour and with itself at a slightly different angle. Pixels are
 * compared as four bytes in red, green, blue, alpha order, which pixelAt and packed both rely on.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "model/composition/SourceCanvas.h"
#include "support/TestImages.h"

namespace plovik {
namespace {

struct SizeCase {
  int width, height;
  double degrees;
  QSize expected;
};

class CanvasSize : public ::testing::TestWithParam<SizeCase> {};

TEST_P(CanvasSize, HoldsTheTurnedPicture) {
  const SizeCase c = GetParam();
  EXPECT_EQ(sourceCanvasSize(c.width, c.height, c.degrees), c.expected);
}

// The tilted sizes match cutting each product before adding: 200x100 at 60° gives 100 + 86 = 186
// wide and 173 + 50 = 223 high. A 1x1 picture at 45° would come to 0 that way, so the size is held
// at 1 or more. Angles below 0 or past 360 work like their equal within the circle, and an angle
// that is not finite counts as no turn.
INSTANTIATE_TEST_SUITE_P(
    Angles, CanvasSize,
    ::testing::Values(SizeCase{100, 50, 0, {100, 50}}, SizeCase{100, 50, 90, {50, 100}},
                      SizeCase{100, 50, 180, {100, 50}}, SizeCase{100, 50, 270, {50, 100}},
                      SizeCase{100, 50, -90, {50, 100}}, SizeCase{100, 50, 450, {50, 100}},
                      SizeCase{100, 100, 45, {140, 140}}, SizeCase{200, 100, 60, {186, 223}},
                      SizeCase{1, 1, 45, {1, 1}}, SizeCase{100, 50, std::nan(""), {100, 50}},
                      SizeCase{100, 50, INFINITY, {100, 50}}));

std::uint32_t pixelAt(const PixelBuffer& buffer, int x, int y) {
  std::uint32_t pixel;
  // Copying the bytes avoids reading the row through a pointer of another type, which alignment
  // and aliasing rules may forbid.
  std::memcpy(&pixel, buffer.row(y) + 4 * x, 4);
  return pixel;
}

std::uint32_t packed(Rgba8 colour) {
  // Laid out in the byte order of the buffer, so comparing with pixelAt gives the same answer on
  // any byte order of the machine.
  const std::uint8_t bytes[4] = {colour.red, colour.green, colour.blue, colour.alpha};
  std::uint32_t pixel;
  std::memcpy(&pixel, bytes, 4);
  return pixel;
}

class TiltFill : public ::testing::TestWithParam<Rgba8> {};

TEST_P(TiltFill, CornersKeepTheFillColour) {
  const Rgba8 fill = GetParam();
  QImage red(100, 100, QImage::Format_RGBX8888);
  red.fill(QColor(220, 20, 30));
  const PixelBufferPtr canvas = placeOnCanvas(red, 45, false, fill);
  ASSERT_NE(canvas, nullptr);
  ASSERT_EQ(canvas->width(), 140);
  ASSERT_EQ(canvas->height(), 140);
  // The point (10, 10) is 60 + 60 = 120 from the centre counted along the axes, while the diamond
  // reaches only about 70.7, so it must show the fill too.
  for (auto [x, y] : {std::pair{0, 0}, {139, 0}, {0, 139}, {139, 139}, {10, 10}})
    EXPECT_EQ(pixelAt(*canvas, x, y), packed(fill)) << x << "," << y;
  EXPECT_EQ(pixelAt(*canvas, 70, 70), packed({220, 20, 30, 255}));
  // Opaque everywhere, including the slanted edges where picture and fill are blended.
  for (int y = 0; y < 140; ++y)
    for (int x = 0; x < 140; ++x) ASSERT_EQ(canvas->row(y)[4 * x + 3], 255);
}

INSTANTIATE_TEST_SUITE_P(Fills, TiltFill, ::testing::Values(kSourceCanvasFill, Rgba8{200, 200, 10, 255}));

QImage canvasImage(const PixelBuffer& canvas) {
  return canvas.image().convertToFormat(QImage::Format_RGBX8888);
}

struct TurnCase {
  double degrees;
  bool flip;
};

class QuarterTurn : public ::testing::TestWithParam<TurnCase> {};

// Whole quarter turns move pixels exactly as Qt's own turn and mirror do.
TEST_P(QuarterTurn, MatchesQtsTurnAndMirror) {
  const auto [degrees, flip] = GetParam();
  const QImage picture = testimages::scene(37, 23, 9);
  const PixelBufferPtr canvas = placeOnCanvas(picture, degrees, flip);
  ASSERT_NE(canvas, nullptr);
  // The turn comes first and the mirror second. At 90 degrees the other order would give a
  // different picture.
  QImage expected = picture.transformed(QTransform().rotate(degrees));
  if (flip) expected = expected.mirrored(true, false);
  EXPECT_EQ(canvasImage(*canvas), expected.convertToFormat(QImage::Format_RGBX8888));
}

// A turn a hair away from a quarter takes the drawing path: it must land the picture where the exact
// path does, so the two agree inside a one-pixel border.
TEST_P(QuarterTurn, DrawingPathAgreesWithExactPath) {
  const auto [degrees, flip] = GetParam();
  const QImage picture = testimages::scene(40, 30, 4);
  const PixelBufferPtr exact = placeOnCanvas(picture, degrees, flip);
  const PixelBufferPtr drawn = placeOnCanvas(picture, degrees + 1e-7, flip);
  ASSERT_NE(exact, nullptr);
  ASSERT_NE(drawn, nullptr);
  ASSERT_EQ(exact->width(), drawn->width());
  ASSERT_EQ(exact->height(), drawn->height());
  int worst = 0;
  // The outermost pixels are skipped because the drawing path may blend them with the fill;
  // inside, a channel may differ by 2 at most.
  for (int y = 1; y + 1 < exact->height(); ++y)
    for (int x = 1; x + 1 < exact->width(); ++x)
      for (int c = 0; c < 4; ++c)
        worst = std::max(worst, std::abs(exact->row(y)[4 * x + c] - drawn->row(y)[4 * x + c]));
  EXPECT_LE(worst, 2);
}

INSTANTIATE_TEST_SUITE_P(Turns, QuarterTurn,
                         ::testing::Values(TurnCase{0, true}, TurnCase{90, false}, TurnCase{90, true},
                                           TurnCase{180, false}, TurnCase{180, true}, TurnCase{270, false},
                                           TurnCase{270, true}));

TEST(SourceCanvas, HalfTurnWithFlipIsAVerticalFlip) {
  const QImage picture = testimages::scene(31, 17, 2);
  const PixelBufferPtr canvas = placeOnCanvas(picture, 180, true);
  ASSERT_NE(canvas, nullptr);
  EXPECT_EQ(canvasImage(*canvas), picture.mirrored(false, true));
}

TEST(SourceCanvas, TransparencyIsLaidOverTheFill) {
  QImage picture(4, 1, QImage::Format_RGBA8888);
  picture.fill(Qt::transparent);
  picture.setPixelColor(1, 0, QColor(255, 255, 255, 255));
  picture.setPixelColor(2, 0, QColor(255, 255, 255, 128));
  const PixelBufferPtr canvas = placeOnCanvas(picture, 0, false);
  ASSERT_NE(canvas, nullptr);
  EXPECT_EQ(pixelAt(*canvas, 0, 0), packed(kSourceCanvasFill));
  EXPECT_EQ(pixelAt(*canvas, 1, 0), packed({255, 255, 255, 255}));
  // Pixel 2 starts at byte 8, four bytes to a pixel. White at alpha 128 over a fill red of 10
  // gives about 133, within 2 of the expected 132.
  const std::uint8_t* half = canvas->row(0) + 8;
  EXPECT_NEAR(half[0], (255 + 10) / 2, 2);
  EXPECT_NEAR(half[1], (255 + 130) / 2, 2);
  EXPECT_NEAR(half[2], (255 + 60) / 2, 2);
  EXPECT_EQ(half[3], 255);
}

}  // namespace
}  // namespace plovik
