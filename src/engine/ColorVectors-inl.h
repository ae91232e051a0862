// The colour conversions and the colour cap of Color.h and LayerAdjustments.h as rule templates (see
// VectorPixels-inl.h). Where the branches of a conversion divide by the same value, the numerator is
// chosen first and divided once.
#if defined(PLOVIK_ENGINE_COLOR_VECTORS_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef PLOVIK_ENGINE_COLOR_VECTORS_INL_H_
#undef PLOVIK_ENGINE_COLOR_VECTORS_INL_H_
#else
#define PLOVIK_ENGINE_COLOR_VECTORS_INL_H_
#endif

#include "engine/VectorPixels-inl.h"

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
  // True for near-grey or black lanes. Both divisions below still run there, possibly by zero, and
  // the masks in the return turn their results into 0.
  const auto grey = hn::Or(hn::Lt(delta, hn::Set(d, 0.00001)), hn::Not(hn::Gt(max, zero)));
  const auto redMax = hn::Ge(red, max);
  const auto greenMax = hn::AndNot(redMax, hn::Ge(green, max));
  const V sixths =
      hn::IfThenElse(redMax, green - blue, hn::IfThenElse(greenMax, blue - red, red - green)) / delta;
  // Red 255, green 0, blue 51: delta is 255, sixths is (0 - 51) / 255 = -0.2, hue is -12 and the
  // wrap below makes it 348. Only the red case can go negative, since the others start from 2 or 4
  // and sixths lies between -1 and 1.
  V hue = hn::IfThenElse(redMax, sixths, hn::IfThenElse(greenMax, hn::Set(d, 2.0), hn::Set(d, 4.0)) + sixths);
  hue = hue * hn::Set(d, 60.0);
  hue = hn::IfThenElse(hn::Lt(hue, zero), hue + hn::Set(d, 360.0), hue);
  return {hn::IfThenZeroElse(grey, hue), hn::IfThenZeroElse(grey, delta / max), max};
}

// hsv2rgb of Color.h.
template <class D>
HWY_INLINE RgbVec<D> hsv2rgb(D d, hn::Vec<D> hue, hn::Vec<D> saturation, hn::Vec<D> value) {
  using V = hn::Vec<D>;
  const V zero = hn::Zero(d), one = hn::Set(d, 1.0);
  // Both comparisons fail for NaN, which is how it falls to 0 together with the hues out of range.
  const auto inTurn = hn::And(hn::Ge(hue, zero), hn::Lt(hue, hn::Set(d, 360.0)));
  const V sixths = hn::IfThenElseZero(inTurn, hue) / hn::Set(d, 60.0);
  const V sector = hn::Trunc(sixths);
  const V f = sixths - sector;
  // Hue 90, saturation 1, value 200: sixths is 1.5, sector 1 and f 0.5, so p is 0 and q and t are
  // 100; sector 1 picks (q, value, p) = (100, 200, 0).
  const V p = value * (one - saturation);
  const V q = value * (one - saturation * f);
  const V t = value * (one - saturation * (one - f));
  const auto s0 = hn::Eq(sector, zero), s1 = hn::Eq(sector, one), s2 = hn::Eq(sector, hn::Set(d, 2.0));
  const auto s3 = hn::Eq(sector, hn::Set(d, 3.0)), s4 = hn::Eq(sector, hn::Set(d, 4.0));
  // Sectors 0 to 4 as listed; any other (5) gives (value, p, q).
  const auto pick = [&](V c0, V c1, V c2, V c3, V c4, V c5) {
    return hn::IfThenElse(
        s0, c0,
        hn::IfThenElse(s1, c1, hn::IfThenElse(s2, c2, hn::IfThenElse(s3, c3, hn::IfThenElse(s4, c4, c5)))));
  };
  // Written as not-greater so that a negative or NaN saturation also gives value in all three
  // channels.
  const auto grey = hn::Not(hn::Gt(saturation, zero));
  return {hn::IfThenElse(grey, value, pick(value, q, p, p, t, value)),
          hn::IfThenElse(grey, value, pick(t, value, value, q, p, p)),
          hn::IfThenElse(grey, value, pick(p, p, t, value, value, q))};
}

// rgb_to_hsv of Color.h.
template <class D>
HWY_INLINE HsvDeltaVec<D> rgb_to_hsv(D d, hn::Vec<D> red, hn::Vec<D> green, hn::Vec<D> blue) {
  using V = hn::Vec<D>;
  const V zero = hn::Zero(d), full = hn::Set(d, 360.0);
  const V max = largestOf(red, green, blue);
  const V delta = max - smallestOf(red, green, blue);
  // An exact grey makes turn 0 / 0; that NaN fails both hue comparisons below and is set to 0 by
  // the mask in the return.
  const auto grey = hn::Eq(delta, zero);
  const V saturation = hn::IfThenElse(hn::Gt(max, zero), delta / max, zero);
  const auto redMax = hn::Eq(red, max);
  const auto greenMax = hn::AndNot(redMax, hn::Eq(green, max));
  // Multiplies by 60 before dividing, where rgb2hsv divides first; merging the two could change
  // the last bits.
  const V turn = hn::Set(d, 60.0) *
                 hn::IfThenElse(redMax, green - blue, hn::IfThenElse(greenMax, blue - red, red - green)) / delta;
  V hue = hn::IfThenElse(redMax, turn,
                         hn::IfThenElse(greenMax, hn::Set(d, 120.0), hn::Set(d, 240.0)) + turn);
  hue = hn::IfThenElse(hn::Lt(hue, zero), hue + full, hue);
  // A tiny negative hue plus 360 can round to exactly 360, which this step brings back to 0.
  hue = hn::IfThenElse(hn::Ge(hue, full), hue - full, hue);
  return {hn::IfThenZeroElse(grey, hue), hn::IfThenZeroElse(grey, saturation), max, delta};
}

// hsvDistance of Color.h.
template <class D>
HWY_INLINE hn::Vec<D> hsvDistance(D d, hn::Vec<D> hueDifference, hn::Vec<D> saturationDifference,
                                  hn::Vec<D> valueDifference) {
  using V = hn::Vec<D>;
  // A difference of 358 (359 against 1) becomes 360 - 358 = 2 and counts as 4 once doubled. The
  // fold starts at 181, so 180.7, truncated to 180, stays 180.
  V dH = hn::Abs(hn::Trunc(hueDifference));
  dH = hn::IfThenElse(hn::Ge(dH, hn::Set(d, 181.0)), hn::Set(d, 360.0) - dH, dH);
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
  // Scaling is skipped if no lane is over. Otherwise scale is worked out for all lanes, even where
  // largest is 0, and the masks keep it from the lanes within the limit. (510, 100, -20) becomes
  // (255, 50, -10), then (255, 50, 0).
  if (!hn::AllFalse(d, over)) {
    const V scale = limit / largest;
    a = hn::IfThenElse(over, a * scale, a);
    b = hn::IfThenElse(over, b * scale, b);
    c = hn::IfThenElse(over, c * scale, c);
  }
  a = maxOf(a, zero);
  b = maxOf(b, zero);
  c = maxOf(c, zero);
}

template <class D>
HWY_INLINE void capColor(D d, WorkingVec<D>& c) {
  capColor(d, c.r, c.k, c.o);
}

template <class D>
HWY_INLINE void capColor(D d, RgbVec<D>& c) {
  capColor(d, c.red, c.green, c.blue);
}

}  // namespace plovik::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#endif  // PLOVIK_ENGINE_COLOR_VECTORS_INL_H_
