#pragma once
// The sketch's blur of its edge plane: BlurBitmap's weighted kernel (at distance d from the centre,
// 0 < d <= r, the weight is (r - d)^2 + 1, the centre weighs r^2, each output is the weighted sum over
// the pixels inside the image divided by the weights used, truncated) on a plane of one 16-bit value a
// pixel, along the rows and then along the columns, through the weighted blur's vector lines
// (WeightedBlurLines.h). Its sums of 16-bit values are exact in double while the radius stays below
// kExactEdgeRadius, so every target gives the bytes the integer sums give.
#include <cstdint>

#include "engine/effects/Blurs.h"

namespace plovik {

// Radii from here on take the integer blur of the four-value planes instead.
constexpr int kExactEdgeRadius = 2048;

// Blurs the plane in place with radius r (1 and above), the scratch (as large) holding the row pass.
// Returns false when stop, asked before each block of lines, ended it early (the plane then holds the
// columns blurred so far).
bool blurEdgePlane(std::uint16_t* plane, std::uint16_t* scratch, int width, int height, int radius,
                   const StopTest& stop = {});

}  // namespace plovik
