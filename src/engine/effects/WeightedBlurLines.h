#pragma once
// BlurBitmap's weighted kernel on a block of side-by-side lines of bytes or 16-bit values, on as many lines
// at once as the processor's vectors hold. Element k of line i is at in[k x inAlong + i]; its result goes to
// out[k x outAlong + i]. The caller gives the weights used at each k and their reciprocals (they depend
// on the line's length and the radius only, so one table serves every block of a pass).
//
// The weighted sums are kept as running sums of p, e p and e^2 p over each half of the window, e
// counted from the half's far end, so that moving the window by one costs a few additions whatever the
// radius. Every sum is an integer below 2^53 (at most 255 x (r + 1)^3 with r <= 2^14), so in double it
// is exact and the quotient truncates to the same byte as the integer sum's would. The quotient is
// taken through the reciprocal, then set right by one where it is off: a product of a level and a
// weight is exact too, so the test is exact.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace plovik {

// The lines of a block: a cache line of elements (16 pixels of four bytes, or 64 of one byte; 32 of
// one 16-bit value).
template <typename T>
constexpr int kWeightedBlurLanesOf = int(64 / sizeof(T));
constexpr int kWeightedBlurLanes = kWeightedBlurLanesOf<std::uint8_t>;

template <typename T>
struct WeightedBlurBlockOf {
  const T* in = nullptr;
  std::ptrdiff_t inAlong = 0;
  T* out = nullptr;
  std::ptrdiff_t outAlong = 0;
  int length = 0;                    // elements in each line
  int radius = 1;                    // 1 to 2^14 for bytes; below 2048 for 16-bit values
  const double* weights = nullptr;   // length of them
  const double* inverses = nullptr;  // 1 / weights[k], rounded
};
using WeightedBlurBlock = WeightedBlurBlockOf<std::uint8_t>;

void weightedBlurBlock(const WeightedBlurBlockOf<std::uint8_t>& block);
// Sums of 16-bit values stay below 2^53 while the radius is below 2048 (65535 x 2049^3).
void weightedBlurBlock(const WeightedBlurBlockOf<std::uint16_t>& block);

// The weights used at each position of a line of n elements, and their reciprocals.
struct LineWeights {
  std::vector<double> weights, inverses;
};
LineWeights weightedLineWeights(int radius, int n);

}  // namespace plovik
