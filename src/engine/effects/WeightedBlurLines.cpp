// BlurBitmap's kernel on vectors of lines (see WeightedBlurLines.h). Each vector of lines runs the
// whole length with its six running sums held in registers.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "engine/effects/WeightedBlurLines.cpp"
#include "engine/effects/WeightedBlurLines.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

#include "hwy/foreach_target.h"  // IWYU pragma: keep
#include "hwy/highway.h"

HWY_BEFORE_NAMESPACE();
namespace plovik::HWY_NAMESPACE {
namespace {

namespace hn = hwy::HWY_NAMESPACE;

template <typename T>
void WeightedBlurLinesVectors(const WeightedBlurBlockOf<T>& block) {
  const hn::ScalableTag<double> d;
  const hn::Rebind<std::int32_t, decltype(d)> d32;
  const hn::Rebind<T, decltype(d)> dT;
  using V = hn::Vec<decltype(d)>;
  // Vectors of lines run side by side: each step's sums wait on the step before, so one vector alone
  // would leave the processor waiting on its additions.
  constexpr std::size_t kGroup = 2;
  using Group = std::array<V, kGroup>;
  const std::size_t lanes = hn::Lanes(d);
  const int n = block.length, r = block.radius;
  const V radius = hn::Set(d, double(r)), radius2 = hn::Set(d, double(r) * r);
  const V nearRadius = hn::Set(d, double(r - 1)), nearRadius2 = hn::Set(d, double(r - 1) * (r - 1));
  const V one = hn::Set(d, 1.0), two = hn::Set(d, 2.0);
  for (std::size_t lane = 0; lane < std::size_t(kWeightedBlurLanesOf<T>); lane += kGroup * lanes) {
    const T* in = block.in + lane;
    const auto at = [&](int k, std::size_t g) {
      const T* element = in + std::ptrdiff_t(k) * block.inAlong + g * lanes;
      return hn::PromoteTo(d, hn::PromoteTo(d32, hn::LoadU(dT, element)));
    };
    // The left half, x - r ... x, with e = j - x + r (weight e^2 + 1); at x = 0 only the first element.
    // The right half, x + 1 ... x + r, with f = x + r - j (weight f^2 + 1).
    Group p, left0, left1, left2, right0, right1, right2;
    for (std::size_t g = 0; g < kGroup; ++g) {
      p[g] = at(0, g);
      left0[g] = p[g], left1[g] = hn::Mul(radius, p[g]), left2[g] = hn::Mul(radius2, p[g]);
      right0[g] = right1[g] = right2[g] = hn::Zero(d);
    }
    for (int j = 1; j <= std::min(r, n - 1); ++j) {
      const V f = hn::Set(d, double(r - j));
      const V f2 = hn::Mul(f, f);
      for (std::size_t g = 0; g < kGroup; ++g) {
        const V q = at(j, g);
        right0[g] = hn::Add(right0[g], q);
        right1[g] = hn::Add(right1[g], hn::Mul(f, q));
        right2[g] = hn::Add(right2[g], hn::Mul(f2, q));
      }
    }
    T* out = block.out + lane;
    for (int x = 0;; ++x) {
      const V weights = hn::Set(d, block.weights[x]), inverse = hn::Set(d, block.inverses[x]);
      for (std::size_t g = 0; g < kGroup; ++g) {
        // The centre weighs r^2, one less than e = r gives it.
        const V sum = hn::Sub(hn::Add(hn::Add(left2[g], left0[g]), hn::Add(right2[g], right0[g])), p[g]);
        // A division costs more than the rest of the step; the product with the reciprocal is at most
        // one off the quotient either way.
        V level = hn::Trunc(hn::Mul(sum, inverse));
        const V above = hn::Add(level, one);
        level = hn::IfThenElse(hn::Le(hn::Mul(above, weights), sum), above, level);
        level = hn::IfThenElse(hn::Gt(hn::Mul(level, weights), sum), hn::Sub(level, one), level);
        hn::StoreU(hn::DemoteTo(dT, hn::DemoteTo(d32, level)), dT,
                   out + std::ptrdiff_t(x) * block.outAlong + g * lanes);
      }
      if (x + 1 == n) break;
      for (std::size_t g = 0; g < kGroup; ++g) {
        if (x - r >= 0) left0[g] = hn::Sub(left0[g], at(x - r, g));
        // Every e of the left half drops by one, every f of the right half grows by one.
        left2[g] = hn::Add(hn::Sub(left2[g], hn::Mul(two, left1[g])), left0[g]);
        left1[g] = hn::Sub(left1[g], left0[g]);
        p[g] = at(x + 1, g);
        left0[g] = hn::Add(left0[g], p[g]);
        left1[g] = hn::Add(left1[g], hn::Mul(radius, p[g]));
        left2[g] = hn::Add(left2[g], hn::Mul(radius2, p[g]));
        right0[g] = hn::Sub(right0[g], p[g]);
        right1[g] = hn::Sub(right1[g], hn::Mul(nearRadius, p[g]));
        right2[g] = hn::Sub(right2[g], hn::Mul(nearRadius2, p[g]));
        right2[g] = hn::Add(hn::Add(right2[g], hn::Mul(two, right1[g])), right0[g]);
        right1[g] = hn::Add(right1[g], right0[g]);
        if (x + r + 1 < n) right0[g] = hn::Add(right0[g], at(x + r + 1, g));
      }
    }
  }
}

void WeightedBlurBytes(const WeightedBlurBlockOf<std::uint8_t>& block) { WeightedBlurLinesVectors(block); }
void WeightedBlurWords(const WeightedBlurBlockOf<std::uint16_t>& block) { WeightedBlurLinesVectors(block); }

}  // namespace
}  // namespace plovik::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace plovik {

HWY_EXPORT(WeightedBlurBytes);
HWY_EXPORT(WeightedBlurWords);

void weightedBlurBlock(const WeightedBlurBlockOf<std::uint8_t>& block) {
  HWY_DYNAMIC_DISPATCH(WeightedBlurBytes)(block);
}

void weightedBlurBlock(const WeightedBlurBlockOf<std::uint16_t>& block) {
  HWY_DYNAMIC_DISPATCH(WeightedBlurWords)(block);
}

LineWeights weightedLineWeights(int radius, int n) {
  // cumulative[k]: the sum of the weights (r - m)^2 + 1 for m = 0 ... k.
  std::vector<std::int64_t> cumulative(std::size_t(radius) + 1);
  std::int64_t total = 0;
  for (int m = 0; m <= radius; ++m) {
    total += std::int64_t(radius - m) * (radius - m) + 1;
    cumulative[std::size_t(m)] = total;
  }
  LineWeights line{std::vector<double>(std::size_t(n)), std::vector<double>(std::size_t(n))};
  for (int x = 0; x < n; ++x) {
    const int left = x - std::max(0, x - radius), right = std::min(n - 1, x + radius) - x;
    line.weights[std::size_t(x)] =
        double(cumulative[std::size_t(left)] + cumulative[std::size_t(right)] - cumulative[0] - 1);
    line.inverses[std::size_t(x)] = 1 / line.weights[std::size_t(x)];
  }
  return line;
}

}  // namespace plovik
#endif
