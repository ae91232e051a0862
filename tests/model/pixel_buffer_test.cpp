#include <gtest/gtest.h>

#include <QPainter>

#include "model/PixelBuffer.h"

namespace plovik {
namespace {

TEST(PixelBuffer, RefusesEmptyAndImpossibleSizes) {
  EXPECT_EQ(PixelBuffer::create(0, 10), nullptr);
  EXPECT_EQ(PixelBuffer::create(10, -1), nullptr);
  EXPECT_EQ(PixelBuffer::create(1 << 30, 1 << 30), nullptr);
}

TEST(PixelBuffer, ImageSharesTheBytesInRgbaOrder) {
  auto buffer = PixelBuffer::create(3, 2);
  ASSERT_NE(buffer, nullptr);
  EXPECT_EQ(buffer->stride(), 12u);
  for (std::size_t i = 0; i < buffer->byteCount(); ++i) EXPECT_EQ(buffer->data()[i], 0);
  QImage image = buffer->image();
  QPainter painter(&image);
  painter.fillRect(QRect(2, 1, 1, 1), QColor(10, 20, 30));
  painter.end();
  const std::uint8_t* pixel = buffer->row(1) + 2 * 4;
  EXPECT_EQ(pixel[0], 10);
  EXPECT_EQ(pixel[1], 20);
  EXPECT_EQ(pixel[2], 30);
  EXPECT_EQ(pixel[3], 255);
}

}  // namespace
}  // namespace plovik
