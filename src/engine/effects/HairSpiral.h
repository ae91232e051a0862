#pragma once
// The hair-detect bitmap's walk along the square spiral through a pixel's 80 neighbours, on as many
// pixels of a row at once as the processor's vectors hold (see HairModel.h for the rule).
#include <cstddef>
#include <cstdint>

namespace plovik {

constexpr int kHairSpiralSteps = 80;

// For the count pixels from levels[0] on, all with every neighbour inside the plane: each neighbour
// offered (a level of 0 or more) adds its difference d from the level before it (the pixel's own
// reference at first) as min(2 d, 80) when d >= 11, d when d >= 6; sums receives the totals.
void hairSpiralSums(const std::int32_t* levels, const std::ptrdiff_t offsets[kHairSpiralSteps],
                    const std::int32_t* references, std::int32_t* sums, int count);

}  // namespace plovik
