// The compositor's hair step of HairKeying.h as a rule template (see VectorPixels-inl.h).
#if defined(PLOVIK_ENGINE_HAIR_VECTORS_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef PLOVIK_ENGINE_HAIR_VECTORS_INL_H_
#undef PLOVIK_ENGINE_HAIR_VECTORS_INL_H_
#else
#define PLOVIK_ENGINE_HAIR_VECTORS_INL_H_
#endif

#include "engine/vectors/ColorVectors-inl.h"
#include "engine/keying/HairKeying.h"
#include "engine/keying/KeyingVectors-inl.h"

// Refines the keyer's result for hair, several pixels at a time. Backdrop-like lanes and, if
// enabled, shadows are set to amount 0 first; the remaining candidates are compared with mixes of
// each hair bin and the backdrop, and the closest accepted mix supplies amount and colour. The
// open mask carries the lanes still undecided from stage to stage, so the order of the stages
// matters. The amount and colour passed in must already hold the earlier keying result, because
// they are read as well as overwritten. Lanes without a match keep that colour, and their amount
// unless it was zeroed.
HWY_BEFORE_NAMESPACE();
namespace plovik::HWY_NAMESPACE {

// The hair's own level from a mix with t parts of backdrop. At t = 1 the mix holds no hair at all and
// says nothing of its colour: the bin's level stands then.
template <class D>
HWY_INLINE hn::Vec<D> unmixHair(D d, hn::Vec<D> raw, double backdrop, hn::Vec<D> t, double binLevel) {
  const auto rest = hn::Set(d, 1.0) - t;
  // With raw 120, backdrop 200 and t = 0.5 this gives (120 - 100) / 0.5 = 40. At t = 1 the
  // quotient is still computed, but the pick below discards it.
  const auto level = clampTo((raw - t * hn::Set(d, backdrop)) / rest, hn::Zero(d), hn::Set(d, 255.0));
  return pick(hn::Gt(rest, hn::Zero(d)), level, hn::Set(d, binLevel));
}

// In the lanes of lanes: a pixel near the subject's edge that resembles a mix of one of the hair
// model's colours with the backdrop gets the amount of hair in that mix and the hair's colour;
// backdrop-like pixels and shadows get amount 0.
template <class D>
HWY_INLINE void applyHair(D d, hn::Mask<D> lanes, const HairConstants& hair, const KeyingConstants& keying,
                          const WorkingVec<D>& raw, const KeyedVec<D>& keyed, hn::Vec<D> texture,
                          hn::Vec<D>& amount, WorkingVec<D>& colour) {
  using V = hn::Vec<D>;
  const auto k = [&](double value) { return hn::Set(d, value); };
  const V zero = hn::Zero(d), one = k(1);
  const WorkingColor& back = hair.backdrop;
  const HsvDeltaVec<D> px = rgb_to_hsv(d, raw.r, raw.k, raw.o);
  const HsvDelta& bh = hair.backdropHsv;
  const auto backdropLike =
      hn::Lt(hsvDistance(d, k(bh.hue) - px.hue, hn::Abs(truncated(k(100 * bh.saturation) - k(100) * px.saturation)),
                         hn::Abs(truncated(k(bh.value) - px.value))),
             k(5));
  amount = hn::IfThenZeroElse(hn::And(lanes, backdropLike), amount);
  auto open = hn::AndNot(backdropLike, lanes);
  // Red and other may lead the key by less than 15. Brighter keys need more saturation: a key of
  // 210 fails the last test at saturation 0.15 and passes it at 0.25.
  const auto candidate = hn::And(
      hn::And(hn::Lt(raw.o, raw.k + k(15)), hn::Lt(raw.r, raw.k + k(15))),
      hn::And(hn::Or(hn::Le(amount, k(0.99)), hn::Ge(px.value * px.saturation, k(20))),
              hn::And(hn::Or(hn::Le(raw.k, k(1.05 * back.k)), hn::Ge(px.saturation, k(0.3))),
                      hn::Or(hn::Le(raw.k, k(200)), hn::Ge(px.saturation, k(0.2))))));
  open = hn::And(open, candidate);
  if (hn::AllFalse(d, open)) return;

  if (hair.shadowRemoval) {
    // Levels are rescaled against the backdrop before the shadow test. A raw key of 80 on a
    // backdrop key of 180 becomes 80 x 140 / 200 = 56, inside the range 8 to 150. A texture level
    // of 100 or more exempts the pixel.
    const V gK = minOf(k(255), raw.k * k(140) / k(back.k + 20));
    const V gR = minOf(k(255), raw.r * k(140) / k(back.r + 20));
    const auto shadow = hn::And(hn::And(hn::Ge(gK, gR), hn::Gt(gK, k(8))),
                                hn::And(hn::Lt(gK, k(150)), hn::Le(texture, k(99))));
    amount = hn::IfThenZeroElse(hn::And(open, shadow), amount);
    open = hn::AndNot(shadow, open);
  }
  // The zeroing above stands even when there are no bins to match.
  if (hair.bins.empty() || hn::AllFalse(d, open)) return;

  // A first guess at the backdrop's share, from the channel that is larger in the backdrop, less
  // 0.2 so that the search starts early. Backdrop red 60, key 200, other 50 with raw red 80, key
  // 150 gives about 0.5 - 0.2 = 0.3. The 0.001 avoids dividing by zero when the two backdrop
  // levels are equal.
  const V t0 = back.o < back.r ? (raw.r - raw.k) / k(back.r - back.k + 0.001) - k(0.2)
                               : (raw.o - raw.k) / k(back.o - back.k + 0.001) - k(0.2);
  V start = pick(hn::Ge(t0, k(0.1)), t0, k(0.1));
  start = pick(hn::Gt(start, one), one, start);
  // A colour whose key is below 40 ignores the guess and searches the full range from 0.1.
  start = pick(hn::Ge(colour.k, k(40)), start, k(0.1));

  V best = k(99999999), foundT = zero, binSaturation = zero, binValue = zero;
  // previousRedLed starts true in every lane. Once an accepted match unmixes to a colour that red
  // does not lead, it turns false and that lane accepts nothing more, from later bins either.
  auto found = hn::Lt(zero, zero), previousRedLed = hn::Not(found);
  WorkingVec<D> hairOut{zero, zero, zero};
  const V pxSaturation = truncated(k(100) * px.saturation), pxValue = truncated(px.value);
  for (const HairBin& bin : hair.bins) {
    const WorkingColor& c = bin.colour;
    // A bin led by the key channel would resemble the backdrop's own hue, so it is skipped.
    if (c.k > c.r && c.k > c.o) continue;
    V t = start;
    auto active = hn::And(open, hn::Le(t, one));
    while (!hn::AllFalse(d, active)) {
      const V rest = one - t;
      const V mixR = rest * k(c.r) + t * k(back.r), mixK = rest * k(c.k) + t * k(back.k),
              mixO = rest * k(c.o) + t * k(back.o);
      const HsvDeltaVec<D> mh = rgb_to_hsv(d, mixR, mixK, mixO);
      const V distance = hsvDistance(d, mh.hue - px.hue, pxSaturation - truncated(k(100) * mh.saturation),
                                     pxValue - truncated(mh.value));
      // The test on t is strict, so a start of exactly 0.1 is not accepted itself, only later
      // steps.
      const auto accepted = hn::And(hn::And(active, previousRedLed),
                                    hn::And(hn::And(hn::Lt(distance, best), hn::Gt(t, k(0.1))), hn::Lt(distance, k(40))));
      if (!hn::AllFalse(d, accepted)) {
        const V kh = unmixHair(d, raw.k, back.k, t, c.k);
        const V rh = unmixHair(d, raw.r, back.r, t, c.r);
        const V oh = unmixHair(d, raw.o, back.o, t, c.o);
        // The stored best is truncated: after a match at 12.7 a later one must come below 12, so
        // 12.3 does not replace it.
        best = pick(accepted, truncated(distance), best);
        found = hn::Or(found, accepted);
        foundT = pick(accepted, t, foundT);
        binSaturation = pick(accepted, k(bin.hsv.saturation), binSaturation);
        binValue = pick(accepted, k(bin.hsv.value), binValue);
        const auto redLed = hn::Not(hn::Or(hn::Gt(kh, rh), hn::Gt(oh, rh)));
        previousRedLed = hn::Or(hn::And(accepted, redLed), hn::AndNot(accepted, previousRedLed));
        WorkingVec<D> out;
        // Under green logic the key becomes the mean of the other two levels, so it cannot exceed
        // both. Unmixed key 90, red 70, other 40 gives red 90, other 40, key 65.
        out.r = maxOf(kh, rh);
        if (!keying.blueLogic) {
          out.o = pick(hn::Lt(minOf(kh, rh), oh), truncated(oh), oh);
          out.k = (out.r + out.o) / k(2);
        } else {
          const V m = maxOf(oh, pick(hn::Lt(rh, kh), truncated(rh), minOf(kh, rh)));
          out.o = (out.r + m) / k(2);
          out.k = m;
        }
        hairOut = select(accepted, out, hairOut);
      }
      t = t + k(0.02);
      active = hn::And(active, hn::Le(t, one));
    }
  }
  const auto settled = hn::And(open, found);
  if (hn::AllFalse(d, settled)) return;

  V a = one - foundT;
  // Saturated, bright bins count for more: a backdrop share of 0.4 gives 0.6, raised to 0.72.
  a = pick(hn::And(hn::Gt(binSaturation, k(0.6)), hn::Gt(binValue, k(75))), minOf(one, k(1.2) * a), a);
  hairOut.k = pick(hn::Gt(hairOut.k, hairOut.r), k(0.9) * hairOut.k, hairOut.k);
  const V darkness =
      pick(hn::Eq(keyed.decision, decisionCode(d, Decision::DarkNeutral)), keyed.chroma, keyed.edge);
  // Much like the keyer's dark neutral test, this makes the lane wholly subject, whatever share
  // the search found.
  const auto dark = hn::And(hn::Lt(darkness, k(0.15 * keying.restoredDark)), hn::Gt(k(back.k - back.r), keyed.brightest));
  const auto shaping = hn::And(hn::Gt(a, k(0.01)), hn::Lt(a, one));
  // The slope pivots on 0.5: an amount of 0.6 with removeGreen 2 and transparency 0 becomes 0.7.
  // The result may leave the range 0 to 1 until the clamp below.
  a = pick(dark, one,
                     pick(shaping, (a - k(0.5)) * k(keying.removeGreen) + k(0.5) + k(keying.transparency), a));
  hairOut.k = pick(dark, minOf(hairOut.k, maxOf(hairOut.r, hairOut.o)), hairOut.k);
  amount = pick(settled, clampTo(a, zero, one), amount);
  colour = select(settled, hairOut, colour);
}

}  // namespace plovik::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#endif  // PLOVIK_ENGINE_HAIR_VECTORS_INL_H_
