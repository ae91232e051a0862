// BlurBitmap's kernel on vectors of lines (see WeightedBlurLines.h). Each vector of lines runs the
// whole length with its six running sums held in registers.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "engine/effects/WeightedBlurLines.cpp"
#include "engine/effects/WeightedBlurLines.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "hwy/foreach_target.h"  // IWYU pragma: keep
#include "hwy/highway.h"

HWY_BEFORE_NAMESPACE();
namespace plovik::HWY_NAMESPACE {
namespace {

namespace hn = hwy::HWY_NAMESPACE;

void WeightedBlurBlockVectors(const WeightedBlurBlock& block) {
  const hn::ScalableTag<double> d;
  const hn::Rebind<std::int32_t, decltype(d)> d32;
  const hn::Rebind<std::uint8_t, decltype(d)> d8;
  using V = hn::Vec<decltype(d)>;
  const int n = block.length, r = block.radius;
  const V radius = hn::Set(d, double(r)), radius2 = hn::Set(d, double(r) * r);
  const V nearRadius = hn::Set(d, double(r - 1)), nearRadius2 = hn::Set(d, double(r - 1) * (r - 1));
  const V two = hn::Set(d, 2.0);
  for (std::size_t lane = 0; lane < std::size_t(kWeightedBlurLanes); lane += hn::Lanes(d)) {
    const std::uint8_t* in = block.in + lane;
    const auto at = [&](int k) {
      return hn::PromoteTo(d, hn::PromoteTo(d32, hn::LoadU(d8, in + std::ptrdiff_t(k) * block.inAlong)));
    };
    // The left half, x - r ... x, with e = j - x + r (weight e^2 + 1); at x = 0 only the first element.
    V p = at(0);
    V left0 = p, left1 = hn::Mul(radius, p), left2 = hn::Mul(radius2, p);
    // The right half, x + 1 ... x + r, with f = x + r - j (weight f^2 + 1).
    V right0 = hn::Zero(d), right1 = hn::Zero(d), right2 = hn::Zero(d);
    for (int j = 1; j <= std::min(r, n - 1); ++j) {
      const V q = at(j);
      const V f = hn::Set(d, double(r - j));
      right0 = hn::Add(right0, q);
      right1 = hn::Add(right1, hn::Mul(f, q));
      right2 = hn::Add(right2, hn::Mul(hn::Mul(f, f), q));
    }
    std::uint8_t* out = block.out + lane;
    for (int x = 0;; ++x) {
      // The centre weighs r^2, one less than e = r gives it.
      const V sum = hn::Sub(hn::Add(hn::Add(left2, left0), hn::Add(right2, right0)), p);
      const V level = hn::Trunc(hn::Div(sum, hn::Set(d, block.weights[x])));
      hn::StoreU(hn::DemoteTo(d8, hn::DemoteTo(d32, level)), d8, out + std::ptrdiff_t(x) * block.outAlong);
      if (x + 1 == n) break;
      if (x - r >= 0) left0 = hn::Sub(left0, at(x - r));
      // Every e of the left half drops by one, every f of the right half grows by one.
      left2 = hn::Add(hn::Sub(left2, hn::Mul(two, left1)), left0);
      left1 = hn::Sub(left1, left0);
      p = at(x + 1);
      left0 = hn::Add(left0, p);
      left1 = hn::Add(left1, hn::Mul(radius, p));
      left2 = hn::Add(left2, hn::Mul(radius2, p));
      right0 = hn::Sub(right0, p);
      right1 = hn::Sub(right1, hn::Mul(nearRadius, p));
      right2 = hn::Sub(right2, hn::Mul(nearRadius2, p));
      right2 = hn::Add(hn::Add(right2, hn::Mul(two, right1)), right0);
      right1 = hn::Add(right1, right0);
      if (x + r + 1 < n) right0 = hn::Add(right0, at(x + r + 1));
    }
  }
}

}  // namespace
}  // namespace plovik::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace plovik {

HWY_EXPORT(WeightedBlurBlockVectors);

void weightedBlurBlock(const WeightedBlurBlock& block) {
  HWY_DYNAMIC_DISPATCH(WeightedBlurBlockVectors)(block);
}

}  // namespace plovik
#endif
