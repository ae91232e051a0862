// The colour conversions and the colour cap of Color.h and LayerAdjustments.h as rule templates (see
// VectorPixels-inl.h). Where the branches of a conversion divide by the same value, the numerator is
// chosen first and divided once.
#if defined(PLOVIK_ENGINE_COLOR_VECTORS_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef PLOVIK_ENGINE_COLOR_VECTORS_INL_H_
#undef PLOVIK_ENGINE_COLOR_VECTORS_INL_H_
#else
#define PLOVIK_ENGINE_COLOR_VECTORS_INL_H_
#endif

#include "engine/vectors/VectorPixels-inl.h"

HWY_BEFORE_NAMESPACE();
namespace plovik::HWY_NAMESPACE {

template <class D>
struct HsvVec {
  hn::Vec<D> hue, saturation, value;
};

template <class D>
struct HsvDeltaVec {
  hn::Vec<D> hue, saturation, value, delta;
};

// rgb2hsv of Color.h.
template <class D>
HWY_INLINE HsvVec<D> rgb2hsv(D d, hn::Vec<D> red, hn::Vec<D> green, hn::Vec<D> blue) {
  using V = hn::Vec<D>;
  const V zero = hn::Zero(d);
  const V max = largestOf(red, green, blue);
  const V delta = max - smallestOf(red, green, blue);
  // Grey lanes still go through the divisions below, perhaps by zero; the masks in the return
  // replace those results with 0. Not(Gt) also catches a NaN maximum.
  const auto grey = hn::Or(hn::Lt(delta, hn::Set(d, 0.00001)), hn::Not(hn::Gt(max, zero)));
  const auto redMax = hn::Ge(red, max);
  // On a tie red wins over green and green over blue, so a lane follows one branch.
  const auto greenMax = hn::AndNot(redMax, hn::Ge(green, max));
  const V sixths =
      pick(redMax, green - blue, pick(greenMax, blue - red, red - green)) / delta;
  // Red 50, green 100, blue 200: delta is 150 and blue leads, so (50 - 100) / 150 + 4 is about
  // 3.667, which times 60 gives hue 220.
  V hue = pick(redMax, sixths, pick(greenMax, hn::Set(d, 2.0), hn::Set(d, 4.0)) + sixths);
  hue = hue * hn::Set(d, 60.0);
  // Only the red branch goes negative: 200, 50, 100 gives -20, which becomes 340.
  hue = pick(hn::Lt(hue, zero), hue + hn::Set(d, 360.0), hue);
  return {hn::IfThenZeroElse(grey, hue), hn::IfThenZeroElse(grey, delta / max), max};
}

// hsv2rgb of Color.h.
template <class D>
HWY_INLINE RgbVec<D> hsv2rgb(D d, hn::Vec<D> hue, hn::Vec<D> saturation, hn::Vec<D> value) {
  using V = hn::Vec<D>;
  const V zero = hn::Zero(d), one = hn::Set(d, 1.0);
  // A hue outside 0 to below 360, NaN included, is treated as 0.
  const auto inTurn = hn::And(hn::Ge(hue, zero), hn::Lt(hue, hn::Set(d, 360.0)));
  const V sixths = hn::IfThenElseZero(inTurn, hue) / hn::Set(d, 60.0);
  const V sector = truncated(sixths);
  // Hue 220, saturation 0.75, value 200: sector 3 and f about 0.667 give p = 50 and q = 100, so
  // the colour is (50, 100, 200).
  const V f = sixths - sector;
  const V p = value * (one - saturation);
  const V q = value * (one - saturation * f);
  const V t = value * (one - saturation * (one - f));
  // Sectors 0 to 4 in turn; any other (5) gives (value, p, q).
  RgbVec<D> rgb{value, p, q};
  rgb = select(hn::Eq(sector, hn::Set(d, 4.0)), RgbVec<D>{t, p, value}, rgb);
  rgb = select(hn::Eq(sector, hn::Set(d, 3.0)), RgbVec<D>{p, q, value}, rgb);
  rgb = select(hn::Eq(sector, hn::Set(d, 2.0)), RgbVec<D>{p, value, t}, rgb);
  rgb = select(hn::Eq(sector, one), RgbVec<D>{q, value, p}, rgb);
  rgb = select(hn::Eq(sector, zero), RgbVec<D>{value, t, p}, rgb);
  // Applied last, so that a saturation of zero or less, or NaN, overrides the sector's pick.
  return select(hn::Not(hn::Gt(saturation, zero)), RgbVec<D>{value, value, value}, rgb);
}

// rgb_to_hsv of Color.h.
template <class D>
HWY_INLINE HsvDeltaVec<D> rgb_to_hsv(D d, hn::Vec<D> red, hn::Vec<D> green, hn::Vec<D> blue) {
  using V = hn::Vec<D>;
  const V zero = hn::Zero(d), full = hn::Set(d, 360.0);
  const V max = largestOf(red, green, blue);
  const V delta = max - smallestOf(red, green, blue);
  // Only an exactly zero delta is grey here, while rgb2hsv has a small threshold.
  const auto grey = hn::Eq(delta, zero);
  const V saturation = pick(hn::Gt(max, zero), delta / max, zero);
  const auto redMax = hn::Eq(red, max);
  const auto greenMax = hn::AndNot(redMax, hn::Eq(green, max));
  // Multiplies by 60 before dividing, the reverse of rgb2hsv; swapping the steps could change the
  // last bits.
  const V turn = hn::Set(d, 60.0) *
                 pick(redMax, green - blue, pick(greenMax, blue - red, red - green)) / delta;
  V hue = pick(redMax, turn,
                         pick(greenMax, hn::Set(d, 120.0), hn::Set(d, 240.0)) + turn);
  hue = pick(hn::Lt(hue, zero), hue + full, hue);
  // A tiny negative hue plus 360 can round to exactly 360; this brings it back to 0.
  hue = pick(hn::Ge(hue, full), hue - full, hue);
  return {hn::IfThenZeroElse(grey, hue), hn::IfThenZeroElse(grey, saturation), max, delta};
}

// hsvDistance of Color.h.
template <class D>
HWY_INLINE hn::Vec<D> hsvDistance(D d, hn::Vec<D> hueDifference, hn::Vec<D> saturationDifference,
                                  hn::Vec<D> valueDifference) {
  using V = hn::Vec<D>;
  // The fraction is dropped first, so a difference of 180.9 counts as 180 and is not turned round
  // below.
  V dH = hn::Abs(truncated(hueDifference));
  // Takes the shorter way round the circle: 350 becomes 10.
  dH = pick(hn::Ge(dH, hn::Set(d, 181.0)), hn::Set(d, 360.0) - dH, dH);
  // Doubling makes 10 degrees of hue weigh as much as 20 units of value.
  const V twice = hn::Set(d, 2.0) * dH;
  return hn::Sqrt(valueDifference * valueDifference + twice * twice + saturationDifference * saturationDifference);
}

// capColor of LayerAdjustments.h, in either channel order.
template <class D>
HWY_INLINE void capColor(D d, hn::Vec<D>& a, hn::Vec<D>& b, hn::Vec<D>& c) {
  using V = hn::Vec<D>;
  const V limit = hn::Set(d, 255.0), zero = hn::Zero(d);
  const V largest = largestOf(a, b, c);
  const auto over = hn::Gt(largest, limit);
  if (!hn::AllFalse(d, over)) {
    // One shared factor keeps the channels' proportions: (510, 255, 0) is halved to (255, 127.5,
    // 0).
    const V scale = limit / largest;
    a = pick(over, a * scale, a);
    b = pick(over, b * scale, b);
    c = pick(over, c * scale, c);
  }
  // Negative channels are raised to 0 after the scaling; a NaN stays, because its comparison with
  // 0 is false.
  a = maxOf(a, zero);
  b = maxOf(b, zero);
  c = maxOf(c, zero);
}

template <class D>
HWY_INLINE void capColor(D d, WorkingVec<D>& c) {
  // The cap treats its three channels alike, so working order needs no conversion.
  capColor(d, c.r, c.k, c.o);
}

template <class D>
HWY_INLINE void capColor(D d, RgbVec<D>& c) {
  capColor(d, c.red, c.green, c.blue);
}

}  // namespace plovik::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#endif  // PLOVIK_ENGINE_COLOR_VECTORS_INL_H_
