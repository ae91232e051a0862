#pragma once
// White balance of a working colour through YUV: wb (the slider minus 100) shifts U down by wb / 2
// and V up by wb. The compositor's forms (a key of 0 counting as 1, the foreground clamped to
// [1, 255], the backdrop raised to at least 1) are rule templates in KeyingVectors-inl.h.
#include "engine/compositing/LayerAdjustments.h"

namespace plovik {

// The conversion as it stands, for the per-pixel keyer.
WorkingColor whiteBalanceYuv(WorkingColor c, double wb);

}  // namespace plovik
