/*
 * Checks how PixelBuffer allocates its own pixels and how it takes over those of a QImage. The
 * create tests cover refused sizes, cleared memory and a QImage that draws straight into the
 * buffer. The adopt tests cover which formats are accepted, when the bytes are taken without a
 * copy and when they must be put into another order. Pixels are checked as raw bytes in the order
 * red, green, blue, alpha.
 */
#include <gtest/gtest.h>

#include <QPainter>
#include <algorithm>
#include <array>
#include <utility>

#include "model/PixelBuffer.h"

namespace plovik {
namespace {

TEST(PixelBuffer, RefusesEmptyAndImpossibleSizes) {
  EXPECT_EQ(PixelBuffer::create(0, 10), nullptr);
  EXPECT_EQ(PixelBuffer::create(10, -1), nullptr);
  // Both sides are valid positive ints, but at four bytes a pixel they ask for 2^62 bytes, so
  // create has to return null instead of letting a size wrap round to something small.
  EXPECT_EQ(PixelBuffer::create(1 << 30, 1 << 30), nullptr);
}

// Each size made, filled, given back and made again: the second buffer, which may take the first one's
// memory, must come cleared, whether the system maps it or the heap hands it out.
TEST(PixelBuffer, ComesClearedAtEverySizeWhereAFilledOneWasGivenBack) {
  // The sizes need 24, 8380416, 8388608 and 28800000 bytes, so the middle two lie just below and
  // exactly at 8 MiB.
  for (const auto& [width, height] : {std::pair{3, 2}, {1023, 2048}, {1024, 2048}, {2400, 3000}}) {
    PixelBufferPtr first = PixelBuffer::create(width, height);
    ASSERT_NE(first, nullptr) << width << " x " << height;
    fillPixels(*first, {171, 171, 171, 171});
    // The filled buffer must be released before the next create; while it is still held, its
    // memory could not be handed out again.
    first.reset();
    const PixelBufferPtr second = PixelBuffer::create(width, height);
    ASSERT_NE(second, nullptr) << width << " x " << height;
    EXPECT_EQ(std::size_t(std::count(second->data(), second->data() + second->byteCount(), 0)),
              second->byteCount())
        << width << " x " << height;
  }
}

TEST(PixelBuffer, ImageSharesTheBytesInRgbaOrder) {
  auto buffer = PixelBuffer::create(3, 2);
  ASSERT_NE(buffer, nullptr);
  EXPECT_EQ(buffer->stride(), 12u);
  for (std::size_t i = 0; i < buffer->byteCount(); ++i) EXPECT_EQ(buffer->data()[i], 0);
  QImage image = buffer->image();
  QPainter painter(&image);
  painter.fillRect(QRect(2, 1, 1, 1), QColor(10, 20, 30));
  // Ending the painter completes the drawing before the bytes are read back through the buffer.
  painter.end();
  const std::uint8_t* pixel = buffer->row(1) + 2 * 4;
  EXPECT_EQ(pixel[0], 10);
  EXPECT_EQ(pixel[1], 20);
  EXPECT_EQ(pixel[2], 30);
  EXPECT_EQ(pixel[3], 255);
}

TEST(PixelBuffer, AdoptsAnImageWithoutCopying) {
  QImage image(5, 3, QImage::Format_RGBX8888);
  image.fill(QColor(1, 2, 3));
  // constBits gives the address without detaching the image, where a non-const access to shared
  // pixels would copy them. Moving the image into adopt then leaves no second holder that could
  // force a copy.
  const std::uint8_t* bytes = image.constBits();
  const PixelBufferPtr buffer = PixelBuffer::adopt(std::move(image));
  ASSERT_NE(buffer, nullptr);
  EXPECT_EQ(buffer->data(), bytes);
  EXPECT_EQ(buffer->width(), 5);
  EXPECT_EQ(buffer->height(), 3);
  // The last pixel of the 5 x 3 image: row 2, column 4, so 16 bytes into the row. Its fourth byte
  // must read 255, as the format is opaque.
  const std::uint8_t* last = buffer->row(2) + 4 * 4;
  EXPECT_EQ((std::array<int, 4>{last[0], last[1], last[2], last[3]}), (std::array<int, 4>{1, 2, 3, 255}));
}

TEST(PixelBuffer, AdoptsOnlyTheLayerByteOrder) {
  EXPECT_EQ(PixelBuffer::adopt(QImage()), nullptr);
  EXPECT_EQ(PixelBuffer::adopt(QImage(4, 4, QImage::Format_ARGB32_Premultiplied)), nullptr);
  // The same channel order as the accepted format below, but with colours not multiplied by alpha,
  // so taking its bytes as they are would give wrong colours wherever a pixel is translucent.
  EXPECT_EQ(PixelBuffer::adopt(QImage(4, 4, QImage::Format_RGBA8888)), nullptr);
  EXPECT_NE(PixelBuffer::adopt(QImage(4, 4, QImage::Format_RGBA8888_Premultiplied)), nullptr);
}

}  // namespace
}  // namespace plovik

namespace plovik {
namespace {

TEST(PixelBuffer, AdoptsAnOpaqueRgb32PictureInItsOwnByteOrder) {
  QImage picture(3, 2, QImage::Format_RGB32);
  picture.fill(QColor(10, 20, 30));
  picture.setPixelColor(2, 1, QColor(200, 100, 50));
  const QImage original = picture;  // shared: adopting must not change this copy
  // The picture is passed as a copy, so three QImages share these pixels at the call. RGB32 keeps
  // blue first in memory on a little-endian machine, so the channels have to be reordered, and
  // that must happen in pixels of the buffer's own.
  const PixelBufferPtr buffer = PixelBuffer::adopt(picture);
  ASSERT_NE(buffer, nullptr);
  const std::uint8_t* first = buffer->row(0);
  const std::uint8_t* last = buffer->row(1) + 2 * 4;
  EXPECT_EQ((std::array<int, 4>{first[0], first[1], first[2], first[3]}),
            (std::array<int, 4>{10, 20, 30, 255}));
  EXPECT_EQ((std::array<int, 4>{last[0], last[1], last[2], last[3]}),
            (std::array<int, 4>{200, 100, 50, 255}));
  EXPECT_EQ(original.pixelColor(2, 1), QColor(200, 100, 50));
  // Being opaque is not enough to be adopted: a format with one byte per pixel is still refused.
  EXPECT_EQ(PixelBuffer::adopt(QImage(2, 2, QImage::Format_Grayscale8)), nullptr);
}

}  // namespace
}  // namespace plovik
