/*
 * Paints the inverted matte as opaque grey, taking one background pixel for each preview pixel
 * without averaging.
 */
#include "engine/SubjectMaskPreview.h"

#include <cstdint>

namespace plovik {

void drawSubjectMaskPreview(const PixelBuffer& background, PixelBuffer& preview) {
  const int64_t fullWidth = background.width(), fullHeight = background.height();
  const int64_t width = preview.width(), height = preview.height();
  // The preview's sizes are divisors below, and an empty background has no pixel to read.
  if (width <= 0 || height <= 0 || fullWidth <= 0 || fullHeight <= 0) return;
  for (int64_t y = 0; y < height; ++y) {
    // Rounds down, so the row stays below fullHeight: 1000 rows onto 300 make y = 299 read row
    // 996.
    const std::uint8_t* source = background.row(int((y * fullHeight) / height));
    std::uint8_t* target = preview.row(int(y));
    for (int64_t x = 0; x < width; ++x) {
      const std::uint8_t value = std::uint8_t(255 - source[((x * fullWidth) / width) * 4 + 3]);
      target[x * 4] = target[x * 4 + 1] = target[x * 4 + 2] = value;
      target[x * 4 + 3] = 255;
    }
  }
}

}  // namespace plovik
