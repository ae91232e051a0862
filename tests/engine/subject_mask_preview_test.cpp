/*
 * Gives each source pixel its own alpha, 10 * y + x, so a preview that samples the wrong pixel
 * shows a wrong value.
 */
#include <gtest/gtest.h>

#include "engine/SubjectMaskPreview.h"

namespace plovik {
namespace {

TEST(SubjectMaskPreview, EachPreviewPixelIsTheInverseMatteOfItsScaledSource) {
  auto full = PixelBuffer::create(4, 6);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 4; ++x) full->row(y)[x * 4 + 3] = std::uint8_t(10 * y + x);
  auto preview = PixelBuffer::create(3, 4);
  drawSubjectMaskPreview(*full, *preview);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 3; ++x) {
      // Preview pixel (2, 3) samples source (2, 4), whose alpha is 42, so 213 is expected.
      const int sx = (x * 4) / 3, sy = (y * 6) / 4;
      const std::uint8_t* pixel = preview->row(y) + x * 4;
      const int expected = 255 - (10 * sy + sx);
      EXPECT_EQ(pixel[0], expected) << x << "," << y;
      EXPECT_EQ(pixel[1], expected);
      EXPECT_EQ(pixel[2], expected);
      EXPECT_EQ(pixel[3], 255);
    }
  }
}

}  // namespace
}  // namespace plovik
