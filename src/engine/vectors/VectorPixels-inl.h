// The vector forms of the engine's per-pixel rules share these helpers. Each rule is written once, as a
// template over a Highway descriptor: the compositor runs it on as many pixels as the processor's
// vectors hold, and the scalar entry points of the engine run the very same template on one lane.
//
// Rules for every rule template:
// - The same IEEE operations in the same order as the rule states them, so that any width gives the
//   bytes of any other: products and sums are written as the rule groups them, never fused (no MulAdd;
//   the build has -ffp-contract=off), division and square root are the exactly rounded vector ones.
// - Every branch is computed where any lane needs it and chosen per lane by a mask. Work that only a
//   rare branch needs is skipped when no lane takes that branch.
// - std::min, std::max and std::clamp pick by comparison (minOf, maxOf, clampTo below), not by the
//   processor's min and max, which answer differently for NaN and for zeros of either sign.
// - The C library's exp and fmod run lane by lane (eachLane): vector approximations would not give
//   their bits.
//
// Included once per target by the files that dispatch at run time, and once in the static target by
// the files that call a rule on one pixel.
#if defined(PLOVIK_ENGINE_VECTOR_PIXELS_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef PLOVIK_ENGINE_VECTOR_PIXELS_INL_H_
#undef PLOVIK_ENGINE_VECTOR_PIXELS_INL_H_
#else
#define PLOVIK_ENGINE_VECTOR_PIXELS_INL_H_
#endif

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "hwy/highway.h"

HWY_BEFORE_NAMESPACE();
namespace plovik::HWY_NAMESPACE {

namespace hn = hwy::HWY_NAMESPACE;

// IfThenElse. On one lane, a plain conditional of the values: the compiler makes it a branch or a
// register select instead of a pick through memory.
template <class M, class V>
HWY_INLINE V pick(M m, V yes, V no) {
#if HWY_TARGET == HWY_SCALAR
  return m.bits ? yes : no;
#else
  return hn::IfThenElse(m, yes, no);
#endif
}

// std::trunc, lane by lane.
template <class V>
HWY_INLINE V truncated(V v) {
#if HWY_TARGET == HWY_SCALAR
  return V(std::trunc(v.raw));
#else
  return hn::Trunc(v);
#endif
}

// std::max(a, b): b only when a < b. The x86 max instruction answers (first > second) ? first : second,
// the same comparison and pick with the operands swapped.
template <class V>
HWY_INLINE V maxOf(V a, V b) {
#if HWY_TARGET == HWY_SCALAR
  return V(a.raw < b.raw ? b.raw : a.raw);
#elif HWY_ARCH_X86 && HWY_TARGET != HWY_EMU128
  return hn::Max(b, a);
#else
  return pick(hn::Lt(a, b), b, a);
#endif
}

// std::min(a, b): b only when b < a; the x86 min instruction is (first < second) ? first : second.
template <class V>
HWY_INLINE V minOf(V a, V b) {
#if HWY_TARGET == HWY_SCALAR
  return V(b.raw < a.raw ? b.raw : a.raw);
#elif HWY_ARCH_X86 && HWY_TARGET != HWY_EMU128
  return hn::Min(b, a);
#else
  return pick(hn::Lt(b, a), b, a);
#endif
}

// std::clamp(v, low, high) for low <= high: v < low ? low : (high < v ? high : v). Below low, v is also
// at most high; otherwise (NaN included) the first pick stands, so the two picks give the same.
template <class V>
HWY_INLINE V clampTo(V v, V low, V high) {
  return maxOf(minOf(v, high), low);
}

// The largest of three as std::max({a, b, c}) finds it (the first of equals).
template <class V>
HWY_INLINE V largestOf(V a, V b, V c) {
  return maxOf(maxOf(a, b), c);
}

template <class V>
HWY_INLINE V smallestOf(V a, V b, V c) {
  return minOf(minOf(a, b), c);
}

// A colour in the keyer's working order (red, key, other).
template <class D>
struct WorkingVec {
  hn::Vec<D> r, k, o;
};

// A colour in true order.
template <class D>
struct RgbVec {
  hn::Vec<D> red, green, blue;
};

template <class D>
HWY_INLINE WorkingVec<D> select(hn::Mask<D> m, const WorkingVec<D>& yes, const WorkingVec<D>& no) {
  return {pick(m, yes.r, no.r), pick(m, yes.k, no.k), pick(m, yes.o, no.o)};
}

template <class D>
HWY_INLINE RgbVec<D> select(hn::Mask<D> m, const RgbVec<D>& yes, const RgbVec<D>& no) {
  return {pick(m, yes.red, no.red), pick(m, yes.green, no.green),
          pick(m, yes.blue, no.blue)};
}

template <class D>
HWY_INLINE WorkingVec<D> toWorking(const RgbVec<D>& c, bool blueLogic) {
  return blueLogic ? WorkingVec<D>{c.red, c.blue, c.green} : WorkingVec<D>{c.red, c.green, c.blue};
}

template <class D>
HWY_INLINE RgbVec<D> toTrue(const WorkingVec<D>& c, bool blueLogic) {
  return blueLogic ? RgbVec<D>{c.r, c.o, c.k} : RgbVec<D>{c.r, c.k, c.o};
}

// f applied to the lanes of v that m selects, one lane at a time; the other lanes keep v.
template <class D, class F>
HWY_INLINE hn::Vec<D> eachLane(D d, hn::Mask<D> m, hn::Vec<D> v, F f) {
  if (hn::AllFalse(d, m)) return v;
  HWY_ALIGN double lanes[hn::MaxLanes(d)];
  HWY_ALIGN double chosen[hn::MaxLanes(d)];
  hn::Store(v, d, lanes);
  hn::Store(hn::IfThenElseZero(m, hn::Set(d, 1.0)), d, chosen);
  for (std::size_t i = 0; i < hn::Lanes(d); ++i)
    if (chosen[i] != 0) lanes[i] = f(lanes[i]);
  return hn::Load(d, lanes);
}

// The level toByte writes, clamped to 0-255 with NaN as 0 but not yet truncated: converting it to an
// integer truncates.
template <class D>
HWY_INLINE hn::Vec<D> byteLevel(D d, hn::Vec<D> level) {
  return minOf(hn::Set(d, 255.0), maxOf(hn::Zero(d), level));
}

// The four bytes of each pixel as numbers.
template <class D>
HWY_INLINE void loadPixels(D d, const std::uint8_t* bytes, hn::Vec<D>& c0, hn::Vec<D>& c1, hn::Vec<D>& c2,
                           hn::Vec<D>& c3) {
  const hn::Rebind<std::uint32_t, D> du;
  const hn::Rebind<std::int32_t, D> di;
  const auto pixels = hn::LoadU(du, reinterpret_cast<const std::uint32_t*>(bytes));
  const auto low = hn::Set(du, 0xFF);
  c0 = hn::PromoteTo(d, hn::BitCast(di, hn::And(pixels, low)));
  c1 = hn::PromoteTo(d, hn::BitCast(di, hn::And(hn::ShiftRight<8>(pixels), low)));
  c2 = hn::PromoteTo(d, hn::BitCast(di, hn::And(hn::ShiftRight<16>(pixels), low)));
  c3 = hn::PromoteTo(d, hn::BitCast(di, hn::ShiftRight<24>(pixels)));
}

// Writes whole bytes (0 to 255, as numbers) as pixels.
template <class D>
HWY_INLINE void storePixels(D d, hn::Vec<D> c0, hn::Vec<D> c1, hn::Vec<D> c2, hn::Vec<D> c3, std::uint8_t* bytes) {
  const hn::Rebind<std::uint32_t, D> du;
  const hn::Rebind<std::int32_t, D> di;
  const auto byte = [&](hn::Vec<D> c) { return hn::BitCast(du, hn::DemoteTo(di, c)); };
  const auto pixels = hn::Or(hn::Or(byte(c0), hn::ShiftLeft<8>(byte(c1))),
                             hn::Or(hn::ShiftLeft<16>(byte(c2)), hn::ShiftLeft<24>(byte(c3))));
  hn::StoreU(pixels, du, reinterpret_cast<std::uint32_t*>(bytes));
}

}  // namespace plovik::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#endif  // PLOVIK_ENGINE_VECTOR_PIXELS_INL_H_
