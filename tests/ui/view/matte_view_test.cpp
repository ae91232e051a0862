#include <gtest/gtest.h>

#include <QImage>

#include "ui/view/ViewFixture.h"

namespace plovik::test {
namespace {

class MatteView : public ViewFixture {
 protected:
  void SetUp() override {
    ViewFixture::SetUp();
    si->bShowAlpha = true;
    frame.output = {4, 4, 4, 4, 1};
    frame.background = PixelBuffer::create(4, 4);
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 4; ++x)
        frame.background->row(y)[x * 4 + 3] = static_cast<std::uint8_t>((y * 4 + x) * 17);
    frame.preview = PixelBuffer::create(2, 2);
    for (int i = 0; i < 4; ++i) {
      std::uint8_t* pixel = frame.preview->data() + i * 4;
      pixel[0] = pixel[3] = 255;  // opaque red
    }
  }
  ViewFrame frame;
};

TEST_F(MatteView, ShowsTheInvertedMatteAndGreyBeyondTheOutput) {
  // 12 x 8 points over a 4 x 4 output: two points a pixel, the last four columns beyond the output.
  view.resize(12, 8);
  view.showFrame(frame);
  const QImage shot = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(shot.size(), QSize(12, 8));
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 12; ++x) {
      const int expected = x < 8 ? 255 - ((y / 2) * 4 + x / 2) * 17 : 190;
      const QRgb pixel = shot.pixel(x, y);
      ASSERT_EQ(qRed(pixel), expected) << x << "," << y;
      ASSERT_EQ(qGreen(pixel), expected);
      ASSERT_EQ(qBlue(pixel), expected);
    }
  }
}

TEST_F(MatteView, ThePreviewWinsOverTheMatte) {
  view.resize(8, 8);
  frame.lowRes = true;
  view.showFrame(frame);
  const QImage shot = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
  EXPECT_EQ(shot.pixel(4, 4), qRgb(255, 0, 0));
}

TEST_F(MatteView, AFrameOfAnotherSizeReadsOnlyItsOwnPixels) {
  // The output grew but the frame handed over is still the small one: beyond it, grey.
  frame.output = {8, 8, 8, 8, 1};
  view.resize(8, 8);
  view.showFrame(frame);
  const QImage shot = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
  EXPECT_EQ(qRed(shot.pixel(0, 0)), 255);
  EXPECT_EQ(qRed(shot.pixel(6, 6)), 190);
}

}  // namespace
}  // namespace plovik::test
