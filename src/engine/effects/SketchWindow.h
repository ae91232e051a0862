#pragma once
// The window scan of the sketch's flattening, on as many pixels at once as the processor's vectors hold:
// for each pixel of a row, how many greys of its 7 x 7 neighbourhood lie within a tolerance of the
// pixel's own neighbourhood mean, and their sum. Integers only: every target gives the same counts.
#include <cstdint>

namespace plovik {

// For every x of [0, width): near[x] and nearSum[x] count and sum the greys v of rows [y0, y1] and
// columns [max(0, x - 3), min(width - 1, x + 3)] of a plane of one byte a pixel with
// |v - means[x]| <= tolerance. Means are 0-255 and the window holds at most 49 pixels.
void countNearMean(const std::uint8_t* grey, int width, int y0, int y1, const std::int16_t* means,
                   int tolerance, std::int16_t* near, std::int16_t* nearSum);

}  // namespace plovik
