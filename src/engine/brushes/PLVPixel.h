#pragma once
// One pixel of the brush editor's snapshot: red, green, blue, matte, and the largest strength the
// current stroke reached there. The keyer's adjusted colours use the first four bytes (255 in the
// fourth).
#include <cstdint>

namespace plovik {

struct PLVPixel {
  std::uint8_t red = 0, green = 0, blue = 0, matte = 0, stroke = 0;
};
static_assert(sizeof(PLVPixel) == 5, "snapshot rows are written to disk as 5 bytes a pixel");

}  // namespace plovik
