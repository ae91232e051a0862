#pragma once
// The box blurs of the skin smoothing on as many values at once as the processor's vectors hold: the
// three box blurs of the composite's copy, and the passes of the skin weight blur. The box rule is the
// one of Blurs.h, and the bytes are those of gaussBlur_4 and boxBlurH_Int / boxBlurT_Int.
//
// The running sums are kept in float. Every value is 0-255 and a window holds at most 65535 of them,
// so every sum is an integer below 2^24, exact in float; and for a sum a and a count b with b x 256
// below 2^24 the float quotient never rounds up to the next integer (a / b is at least 1 / b below it,
// more than half a float step at that size), so it truncates to the integer quotient's value.
#include <cstdint>

#include "engine/effects/Blurs.h"

namespace plovik {

// The longest line the vector passes take: longer lines leave the sums' bound.
constexpr int kLongestSkinBlurLine = 65535;

// Whether a picture of width x height fits the vector passes.
bool skinBlursFit(int width, int height);

// Three box blurs of radius r of a byte bitmap (four bytes a pixel) read from source, which is left
// untouched; the result is in `result`, whose colours are those of gaussBlur_4 on a copy of source
// (its alpha is blurred too). `work` holds the passes between. The three buffers do not overlap.
void threeColourBoxBlurs(const std::uint8_t* source, std::uint8_t* work, std::uint8_t* result, int width,
                         int height, int radius);

// One box blur pass along the rows (H) or the columns (T) of a plane of values 0-255. The stop test is
// asked before each row, or each band of a strip of columns: a stopped pass returns false and may leave
// a column partly written, so its plane is then of no use.
bool weightRowsBlur(const std::int32_t* in, std::int32_t* out, int width, int height, int radius,
                    const StopTest& stop = {});
bool weightColumnsBlur(const std::int32_t* in, std::int32_t* out, int width, int height, int radius,
                       const StopTest& stop = {});

}  // namespace plovik
