#pragma once
// White balance of a working colour through YUV: wb (the slider minus 100) shifts U down by wb / 2
// and V up by wb.
#include <algorithm>

#include "engine/LayerAdjustments.h"

namespace plovik {

// The conversion as it stands, for the per-pixel keyer.
inline WorkingColor whiteBalanceYuv(WorkingColor c, double wb) {
  const double y = 0.299 * c.r + 0.587 * c.k + 0.114 * c.o;
  const double u = -0.147 * c.r - 0.289 * c.k + 0.437 * c.o - wb / 2;
  const double v = 0.615 * c.r - 0.515 * c.k - 0.1 * c.o + wb;
  return {y + 1.14 * v, y - 0.394 * u - 0.581 * v, y + 2.028 * u};
}

// The compositor's: a key of 0 counts as 1.
inline WorkingColor whiteBalance(WorkingColor c, double wb) {
  if (c.k == 0) c.k = 1;
  return whiteBalanceYuv(c, wb);
}

// The foreground's white balance, each channel in [1, 255].
inline WorkingColor whiteBalanceForeground(WorkingColor c, double wb) {
  const WorkingColor b = whiteBalance(c, wb);
  return {std::clamp(b.r, 1.0, 255.0), std::clamp(b.k, 1.0, 255.0), std::clamp(b.o, 1.0, 255.0)};
}

// The local backdrop's white balance, each channel at least 1 (no upper cap), so that the keyer's
// ratios to it are always defined.
inline WorkingColor whiteBalanceBackdrop(WorkingColor c, double wb) {
  const WorkingColor b = whiteBalance(c, wb);
  return {std::max(b.r, 1.0), std::max(b.k, 1.0), std::max(b.o, 1.0)};
}

}  // namespace plovik
