#pragma once
// The four bytes of one buffer pixel, for comparing pixels with a table of expected values.
#include <array>

#include "model/PixelBuffer.h"

namespace plovik {

using Bytes = std::array<int, 4>;

inline Bytes pixelAt(const PixelBuffer& b, int x, int y) {
  const std::uint8_t* p = b.row(y) + 4 * x;
  return {p[0], p[1], p[2], p[3]};
}

}  // namespace plovik
