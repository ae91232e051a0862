/*
 * Checks bufferFromImage, which turns a QImage into a buffer of four bytes per pixel in the order
 * red, green, blue, alpha, with colour premultiplied by alpha.
 */
#include <gtest/gtest.h>

#include <QImageReader>
#include <QImageWriter>
#include <QTemporaryDir>

#include "model/images/BufferFromImage.h"

namespace plovik::test {
namespace {

// A 5-pixel-wide RGB picture has rows of 15 bytes, padded in memory: each row must start afresh.
TEST(BufferFromImage, CopiesPaddedRowsPixelByPixel) {
  QImage picture(5, 3, QImage::Format_RGB888);
  // QImage aligns rows to 4 bytes, so 15 becomes 16; without padding the test would prove nothing
  // about row starts.
  ASSERT_GT(picture.bytesPerLine(), 15);
  // x * 50 and y * 100 reach 200 at most, so they fit a byte and mark the position of the pixel.
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) picture.setPixel(x, y, qRgb(x * 50, y * 100, 7));
  QTemporaryDir dir;
  const QString path = dir.filePath("icon.png");
  ASSERT_TRUE(QImageWriter(path).write(picture));

  const PixelBufferPtr buffer = bufferFromImage(QImageReader(path).read());
  ASSERT_TRUE(buffer);
  ASSERT_EQ(buffer->width(), 5);
  ASSERT_EQ(buffer->height(), 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) {
      const std::uint8_t* pixel = buffer->row(y) + x * 4;
      EXPECT_EQ(pixel[0], x * 50);
      EXPECT_EQ(pixel[1], y * 100);
      EXPECT_EQ(pixel[2], 7);
      EXPECT_EQ(pixel[3], 255);
    }
}

TEST(BufferFromImage, TransparentPixelsArePremultiplied) {
  QImage picture(1, 1, QImage::Format_RGBA8888);
  picture.setPixel(0, 0, qRgba(200, 100, 50, 0));
  const PixelBufferPtr buffer = bufferFromImage(picture);
  ASSERT_TRUE(buffer);
  // Alpha 0 scales red from 200 down to 0.
  EXPECT_EQ(buffer->data()[0], 0);
  EXPECT_EQ(buffer->data()[3], 0);
}

TEST(BufferFromImage, NullPictureGivesNoBuffer) { EXPECT_EQ(bufferFromImage(QImage()), nullptr); }

}  // namespace
}  // namespace plovik::test
