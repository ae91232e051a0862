// The spiral walk of HairSpiral.h on vectors of adjacent pixels; the last pixels of a run go through
// the same template one lane at a time.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "engine/effects/HairSpiral.cpp"
#include "engine/effects/HairSpiral.h"

#include <cstddef>
#include <cstdint>

#include "hwy/foreach_target.h"  // IWYU pragma: keep
#include "hwy/highway.h"

HWY_BEFORE_NAMESPACE();
namespace plovik::HWY_NAMESPACE {
namespace {

namespace hn = hwy::HWY_NAMESPACE;

template <class D>
void spiralSums(D d, const std::int32_t* levels, const std::ptrdiff_t* offsets,
                const std::int32_t* references, std::int32_t* sums) {
  using V = hn::Vec<D>;
  V reference = hn::LoadU(d, references);
  V sum = hn::Zero(d);
  // Integer comparisons of at least n are made as greater than n - 1: not every target has the former.
  const V none = hn::Set(d, -1), five = hn::Set(d, 5), ten = hn::Set(d, 10), eighty = hn::Set(d, 80);
  for (int s = 0; s < kHairSpiralSteps; ++s) {
    const V v = hn::LoadU(d, levels + offsets[s]);
    const auto offered = hn::Gt(v, none);
    const V difference = hn::Abs(hn::Sub(v, reference));
    const V large = hn::Min(hn::Add(difference, difference), eighty);
    const V small = hn::IfThenElseZero(hn::Gt(difference, five), difference);
    const V added = hn::IfThenElse(hn::Gt(difference, ten), large, small);
    sum = hn::Add(sum, hn::IfThenElseZero(offered, added));
    reference = hn::IfThenElse(offered, v, reference);
  }
  hn::StoreU(sum, d, sums);
}

void HairSpiralSumsVectors(const std::int32_t* levels, const std::ptrdiff_t* offsets,
                           const std::int32_t* references, std::int32_t* sums, int count) {
  const hn::ScalableTag<std::int32_t> d;
  const int lanes = int(hn::Lanes(d));
  int x = 0;
  for (; x + lanes <= count; x += lanes) spiralSums(d, levels + x, offsets, references + x, sums + x);
  const hn::CappedTag<std::int32_t, 1> one;
  for (; x < count; ++x) spiralSums(one, levels + x, offsets, references + x, sums + x);
}

}  // namespace
}  // namespace plovik::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace plovik {

HWY_EXPORT(HairSpiralSumsVectors);

void hairSpiralSums(const std::int32_t* levels, const std::ptrdiff_t offsets[kHairSpiralSteps],
                    const std::int32_t* references, std::int32_t* sums, int count) {
  HWY_DYNAMIC_DISPATCH(HairSpiralSumsVectors)(levels, offsets, references, sums, count);
}

}  // namespace plovik
#endif
