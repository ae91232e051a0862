#include <gtest/gtest.h>

#include <QImage>
#include <string>

#include "support/CompositeFixture.h"
#include "ui/view/MatteView.h"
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

// While a full pass runs, the view draws the rows it has written over the picture of before (left
// as it is, nothing of it copied): the composite and the matte alike; over a picture of another size,
// only the rows written.
struct PassRowsCase {
  const char* name;
  bool matte;
  int beforeHeight;
  int expectedTop, expectedBottom;  // grey levels
};

class PassRowsDrawn : public ViewFixture, public ::testing::WithParamInterface<PassRowsCase> {};

TEST_P(PassRowsDrawn, OverThePictureOfBefore) {
  const PassRowsCase& c = GetParam();
  si->bShowAlpha = c.matte;
  constexpr int w = 4, h = 8;
  ViewFrame frame;
  frame.output = {w, h, 4, 8, 1};
  frame.full = PixelBuffer::create(w, c.beforeHeight);
  frame.background = PixelBuffer::create(w, c.beforeHeight);
  fillBuffer(*frame.full, 30, 30, 30);
  fillBuffer(*frame.background, 0, 0, 0, 100);
  frame.passComposite = PixelBuffer::create(w, h);
  frame.passMatte = PixelBuffer::create(w, h);
  fillBuffer(*frame.passComposite, 200, 200, 200);
  fillBuffer(*frame.passMatte, 0, 0, 0, 20);
  frame.passRows = h / 2;
  // Two points a pixel.
  view.resize(2 * w, 2 * h);
  view.showFrame(frame);
  const QImage shot = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(shot.size(), QSize(2 * w, 2 * h));
  for (int x = 0; x < 2 * w; ++x) {
    EXPECT_EQ(qRed(shot.pixel(x, 3)), c.expectedTop) << c.name << " column " << x;
    EXPECT_EQ(qRed(shot.pixel(x, 2 * h - 4)), c.expectedBottom) << c.name << " column " << x;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, PassRowsDrawn,
                         ::testing::Values(PassRowsCase{"composite", false, 8, 200, 30},
                                           PassRowsCase{"composite_over_another_size", false, 6, 200, 0},
                                           PassRowsCase{"matte", true, 8, 255 - 20, 255 - 100},
                                           PassRowsCase{"matte_over_another_size", true, 6, 255 - 20,
                                                        kOutsideMatteGrey}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace plovik::test
