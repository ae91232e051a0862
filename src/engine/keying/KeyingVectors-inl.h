// The white balance and the keying decision of Keying.h and WhiteBalance.h as rule templates (see
// VectorPixels-inl.h).
#if defined(PLOVIK_ENGINE_KEYING_VECTORS_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef PLOVIK_ENGINE_KEYING_VECTORS_INL_H_
#undef PLOVIK_ENGINE_KEYING_VECTORS_INL_H_
#else
#define PLOVIK_ENGINE_KEYING_VECTORS_INL_H_
#endif

#include "engine/keying/AmountSearch-inl.h"
#include "engine/vectors/ColorVectors-inl.h"
#include "engine/keying/Keying.h"
#include "engine/vectors/VectorPixels-inl.h"

HWY_BEFORE_NAMESPACE();
namespace plovik::HWY_NAMESPACE {

// ------------------------------------------------------------------------------------------------
// White balance through YUV: wb (the slider minus 100) shifts U down by wb / 2 and V up by wb.

template <class D>
HWY_INLINE WorkingVec<D> whiteBalanceYuv(D d, const WorkingVec<D>& c, double wb) {
  const auto k = [&](double value) { return hn::Set(d, value); };
  const auto y = k(0.299) * c.r + k(0.587) * c.k + k(0.114) * c.o;
  const auto u = k(-0.147) * c.r - k(0.289) * c.k + k(0.437) * c.o - k(wb / 2);
  const auto v = k(0.615) * c.r - k(0.515) * c.k - k(0.1) * c.o + k(wb);
  return {y + k(1.14) * v, y - k(0.394) * u - k(0.581) * v, y + k(2.028) * u};
}

// The compositor's: a key of 0 counts as 1.
template <class D>
HWY_INLINE WorkingVec<D> whiteBalance(D d, WorkingVec<D> c, double wb) {
  c.k = pick(hn::Eq(c.k, hn::Zero(d)), hn::Set(d, 1.0), c.k);
  return whiteBalanceYuv(d, c, wb);
}

template <class D>
HWY_INLINE WorkingVec<D> whiteBalanceForeground(D d, const WorkingVec<D>& c, double wb) {
  const WorkingVec<D> b = whiteBalance(d, c, wb);
  const auto low = hn::Set(d, 1.0), high = hn::Set(d, 255.0);
  return {clampTo(b.r, low, high), clampTo(b.k, low, high), clampTo(b.o, low, high)};
}

template <class D>
HWY_INLINE WorkingVec<D> whiteBalanceBackdrop(D d, const WorkingVec<D>& c, double wb) {
  const WorkingVec<D> b = whiteBalance(d, c, wb);
  const auto low = hn::Set(d, 1.0);
  return {maxOf(b.r, low), maxOf(b.k, low), maxOf(b.o, low)};
}

// ------------------------------------------------------------------------------------------------
// The keying decision.

template <class D>
struct KeyInputVec {
  WorkingVec<D> raw;         // the foreground's bytes
  WorkingVec<D> foreground;  // white-balanced, each in [1, 255]
  WorkingVec<D> backdrop;    // white-balanced local backdrop, each at least 1
  hn::Mask<D> insideClip;
  hn::Vec<D> foregroundAlpha;  // read only with showOriginal
};

template <class D>
struct KeyedVec {
  hn::Vec<D> amount;
  WorkingVec<D> colour;
  hn::Vec<D> decision;  // a Decision, as a number
  hn::Mask<D> nearBackdrop;
  hn::Vec<D> chroma, edge, brightest;
};

template <class D>
HWY_INLINE hn::Vec<D> distance(const WorkingVec<D>& a, const WorkingVec<D>& b) {
  const auto dr = a.r - b.r, dk = a.k - b.k, d0 = a.o - b.o;
  return hn::Sqrt(dr * dr + dk * dk + d0 * d0);
}

template <class D>
HWY_INLINE WorkingVec<D> scaled(const WorkingVec<D>& c, hn::Vec<D> factor) {
  return {c.r * factor, c.k * factor, c.o * factor};
}

// The projection test in the lanes of candidates: D (1 - S / 100) < 80, where D = d1 + d2 + d3
// measures how far the colour lies from the line of the backdrop's colour through black, seen along
// the key, the red and the other channel, and S is the key's lead over the larger of red and other.
template <class D>
HWY_INLINE hn::Mask<D> backdropByProjection(D d, hn::Mask<D> candidates, const WorkingVec<D>& f,
                                            const WorkingVec<D>& b) {
  using V = hn::Vec<D>;
  const auto k = [&](double value) { return hn::Set(d, value); };
  const V surplus = f.k - maxOf(f.r, f.o);
  const V lead = k(100) - surplus;  // 100 (1 - S / 100)
  // A negative weight: D is finite and at least 0.
  auto holds = hn::And(candidates, hn::Lt(lead, k(-1)));
  auto open = hn::AndNot(holds, candidates);
  const auto bounded = hn::And(open, hn::Gt(lead, k(1)));
  if (!hn::AllFalse(d, bounded)) {
    // With (x, y, z) = f x b, exact arithmetic gives b.k d1 = |(x, y)| and b.k d <= |(x, y, z)| for
    // each d, so |(x, y)| <= b.k D <= 3 |(x, y, z)|. Where these bounds settle the test by a margin far
    // wider than any rounding, its divisions and square roots are spared; near the threshold it runs
    // exactly. D (1 - S / 100) < 80, squared and times 1e4 b.k^2: (b.k D)^2 lead^2 < 64e6 b.k^2.
    const V x = f.r * b.k - f.k * b.r, y = f.k * b.o - f.o * b.k, z = f.o * b.r - f.r * b.o;
    const V xx = x * x, yy = y * y, zz = z * z;
    const V bar = k(64e6) * b.k * b.k, weight = lead * lead;
    const auto below = hn::Lt(k(9) * (xx + yy + zz) * weight, bar * k(1 - 1e-6));
    const auto above = hn::Gt((xx + yy) * weight, bar * k(1 + 1e-6));
    auto settledTrue = hn::And(bounded, below);
    auto settledFalse = hn::AndNot(below, hn::And(bounded, above));
    const auto near = hn::AndNot(hn::Or(below, above), bounded);
    if (!hn::AllFalse(d, near)) {
      // Exactly, b.k d1 = |(x, y)|, b.k d2 = |(x, z)| and b.k d3 = |(y, z)| (|(x, y)| where d1 stands
      // in), so their sum is b.k D to within rounding, and only a sum within a hair of the threshold
      // needs the test as written: D (1 - S / 100) < 80, times 100 b.k.
      const V xy = hn::Sqrt(xx + yy);
      const V scaledD = xy + pick(hn::Lt(b.r, k(20)), xy, hn::Sqrt(xx + zz)) +
                        pick(hn::Lt(b.o, k(20)), xy, hn::Sqrt(yy + zz));
      const V limit = k(8000) * b.k;
      const V weighted = scaledD * lead;
      const auto less = hn::Lt(weighted, limit * k(1 - 1e-6));
      settledTrue = hn::Or(settledTrue, hn::And(near, less));
      settledFalse = hn::Or(settledFalse, hn::AndNot(less, hn::And(near, hn::Gt(weighted, limit * k(1 + 1e-6)))));
    }
    holds = hn::Or(holds, settledTrue);
    open = hn::AndNot(hn::Or(settledTrue, settledFalse), open);
  }
  if (!hn::AllFalse(d, open)) {
    const V d1 = distance(f, scaled(b, f.k / b.k));
    const V d2 = pick(hn::Lt(b.r, k(20)), d1, distance(f, scaled(b, f.r / b.r)) * b.r / b.k);
    const V d3 = pick(hn::Lt(b.o, k(20)), d1, distance(f, scaled(b, f.o / b.o)) * b.o / b.k);
    holds = hn::Or(holds, hn::And(open, hn::Lt((d1 + d2 + d3) * (k(1) - surplus / k(100)), k(80))));
  }
  return holds;
}

// |trunc(d1)| + |trunc(d2)| < 30. The plain sum of the magnitudes settles it without truncating unless
// it lies in [30, 32), where the whole parts alone may still sum below 30.
template <class D>
HWY_INLINE hn::Mask<D> wholePartsBelow30(D d, hn::Vec<D> d1, hn::Vec<D> d2) {
  const auto thirty = hn::Set(d, 30.0);
  const auto sum = hn::Abs(d1) + hn::Abs(d2);
  const auto wholes = hn::Abs(truncated(d1)) + hn::Abs(truncated(d2));
  return hn::Or(hn::Lt(sum, thirty),
                hn::AndNot(hn::Ge(sum, hn::Set(d, 32.0)), hn::Lt(wholes, thirty)));
}

// searchAmount of Keying.h in the lanes of searching; redLeaning chooses each lane's tests.
template <class D>
HWY_INLINE hn::Vec<D> searchAmount(D d, hn::Mask<D> searching, const KeyingConstants& c,
                                   const WorkingVec<D>& f, const WorkingVec<D>& b, hn::Mask<D> redLeaning) {
  using V = hn::Vec<D>;
  const auto k = [&](double value) { return hn::Set(d, value); };
  const V zero = hn::Zero(d), top = k(255), gt = k(c.greenTint);
  const bool colourLogic = !c.blueLogic;
  const double slopeRoom = 200 - c.greenTint;
  auto grey = hn::Lt(zero, zero);  // kept across both runs
  const auto holds = [&](V a, hn::Mask<D> active) {
    // The foreground with (1 - a) of the backdrop taken out, scaled up to amount 1, each channel in
    // [0, 255].
    const V rest = k(1) - a;
    const V r = clampTo((f.r - rest * b.r) / a, zero, top);
    const V kk = clampTo((f.k - rest * b.k) / a, zero, top);
    const V o = clampTo((f.o - rest * b.o) / a, zero, top);
    if (colourLogic) grey = hn::Or(grey, hn::And(active, wholePartsBelow30(d, kk - r, kk - o)));
    auto t = hn::And(hn::And(hn::Gt(r, kk + k(10)), hn::Gt(r, o + k(10))), grey);
    const V leading = pick(redLeaning, r, o);
    t = hn::Or(t, hn::And(hn::Lt(kk, k(5)), hn::Lt(leading, k(5))));
    t = hn::Or(t, hn::Lt(kk, (r + o) / k(2) + gt - k(100)));
    const auto warm = hn::And(hn::Lt(kk, r - k(140) + gt), hn::Lt(o, r + k(20)));
    t = hn::Or(t, colourLogic ? warm : hn::AndNot(redLeaning, warm));
    t = hn::Or(t, hn::Lt(kk, pick(redLeaning, o + k(20) + gt - k(100), o + gt - k(100))));
    if (colourLogic) {
      // K at most low + (high - low) x 50 / (200 - GT), low below high; past GT 200 only the order
      // of the two counts.
      const V low = pick(redLeaning, o, r), high = pick(redLeaning, r, o);
      auto slope = hn::Lt(low, high);
      if (slopeRoom > 0) slope = hn::And(slope, hn::Le(kk, low + (high - low) * k(50) / k(slopeRoom)));
      t = hn::Or(t, slope);
    }
    return t;
  };
  return coarseThenFine(d, searching, holds);
}

// A channel's share of subject: below the backdrop level by how far it falls short, above it by how
// far it rises towards 255. When the room above has shrunk to nothing the channel is at 255 and counts
// as wholly subject if it rose at all. below and its quotient are the caller's: the red and other
// channels measure their shortfall against a raised level.
template <class D>
HWY_INLINE hn::Vec<D> channelAmount(D d, hn::Vec<D> level, hn::Vec<D> backdropLevel, hn::Mask<D> below,
                                    hn::Vec<D> shortfallNumerator, hn::Vec<D> shortfallDenominator,
                                    hn::Vec<D> shortfallScale) {
  using V = hn::Vec<D>;
  const V zero = hn::Zero(d), one = hn::Set(d, 1.0);
  const V room = hn::Set(d, 255.0) - backdropLevel;
  const V quotient = pick(below, shortfallNumerator, level - backdropLevel) /
                     pick(below, shortfallDenominator, room);
  const V whole = pick(hn::Gt(level, backdropLevel), one, zero);
  return pick(below, one - quotient * shortfallScale,
                        pick(hn::Gt(room, zero), quotient, whole));
}

template <class D>
struct DecidedVec {
  hn::Vec<D> amount;
  hn::Vec<D> unmixing;  // u
  WorkingVec<D> colour;
  WorkingVec<D> unmixFrom;  // (R3, K3, O3)
  hn::Vec<D> decision;
  hn::Mask<D> nearBackdrop;
};

// The amount of searched lanes from the search and the channel amounts, then the spill removal.
template <class D>
HWY_INLINE void searched(D d, hn::Mask<D> lanes, const KeyingConstants& c, const WorkingVec<D>& f,
                         const WorkingVec<D>& b, hn::Mask<D> redLeaning, DecidedVec<D>& out) {
  using V = hn::Vec<D>;
  const auto k = [&](double value) { return hn::Set(d, value); };
  const V zero = hn::Zero(d), one = k(1), q = k(c.q);
  const V found = maxOf(searchAmount(d, lanes, c, f, b, redLeaning), zero);
  const V qr = q * b.r, qo = q * b.o;
  const V aR = channelAmount(d, f.r, qr, hn::Lt(f.r, qr), f.r, b.r, q);
  const V aO = channelAmount(d, f.o, qo, hn::Lt(f.o, qo), f.o, b.o, q);
  const V aK = channelAmount(d, f.k, b.k, hn::Lt(f.k, b.k), f.k, b.k, one);

  V red = maxOf(maxOf(found, aR), aK);
  red = pick(hn::And(hn::Gt(b.o, k(30)), hn::Gt(f.o, b.o)), maxOf(red, aO), red);
  red = clampTo(red, zero, one);
  V other = pick(hn::Gt(b.o, k(30)), maxOf(found, aO), found);
  other = maxOf(other, aK);
  other = pick(hn::Gt(f.r, b.r), maxOf(other, aR), other);
  other = clampTo(other, k(0.001), one);
  const V a = pick(redLeaning, red, other);

  // Spill: lift the three channels together until none falls below what the backdrop alone gives.
  const V rest = one - a;
  WorkingVec<D> s = f;
  const V m1 = minOf(zero, s.r - rest * b.r);
  s = {s.r - m1, s.k - m1, s.o - m1};
  const V m2 = s.k - rest * b.k;
  s = select(hn::Lt(s.k, zero), WorkingVec<D>{s.r - m2, s.k - m2, s.o - m2}, s);
  const V m3 = minOf(zero, s.o - rest * b.o);
  s = {s.r - m3, s.k - m3, s.o - m3};

  out.amount = pick(lanes, a, out.amount);
  out.unmixing = pick(lanes, a, out.unmixing);
  out.unmixFrom = select(lanes, s, out.unmixFrom);
}

template <class D>
HWY_INLINE hn::Vec<D> decisionCode(D d, Decision decision) {
  return hn::Set(d, static_cast<double>(decision));
}

template <class D>
HWY_INLINE DecidedVec<D> decide(D d, const KeyingConstants& c, const KeyInputVec<D>& in, const KeyedVec<D>& measures) {
  using V = hn::Vec<D>;
  const auto k = [&](double value) { return hn::Set(d, value); };
  const WorkingVec<D>& f = in.foreground;
  const WorkingVec<D>& b = in.backdrop;
  const V zero = hn::Zero(d), one = k(1);
  DecidedVec<D> out{zero, one, f, f, decisionCode(d, Decision::Searched), hn::Lt(zero, zero)};
  if (c.showOriginal) {
    out.amount = hn::IfThenElseZero(in.insideClip, in.foregroundAlpha);
    out.decision = decisionCode(d, Decision::Original);
    return out;
  }

  const auto dark = hn::And(hn::Lt(measures.chroma, k(0.15 * c.restoredDark)), hn::Gt(b.k - b.r, measures.brightest));
  // The cheap half of the projection test first.
  const auto projectionCandidates = hn::AndNot(dark, hn::Gt(measures.edge, k(2 * c.restoredDark)));
  const auto projected = hn::AllFalse(d, projectionCandidates) ? projectionCandidates
                                                               : backdropByProjection(d, projectionCandidates, f, b);
  auto open = hn::Not(hn::Or(dark, projected));
  out.amount = hn::IfThenElseZero(dark, one);
  out.colour = select(dark, WorkingVec<D>{f.r, minOf(f.k, maxOf(f.r, f.o)), f.o}, f);
  out.colour = select(projected, WorkingVec<D>{k(255), k(255), k(255)}, out.colour);
  out.decision = pick(dark, decisionCode(d, Decision::DarkNeutral),
                                pick(projected, decisionCode(d, Decision::BackdropByProjection), out.decision));
  if (hn::AllFalse(d, open)) return out;

  // The distance below 8, decided on its square where that lies clear of 64 by far more than any
  // rounding, so that most vectors spare the square root.
  const WorkingVec<D> apart{f.r - b.r, f.k - b.k, f.o - b.o};
  const V square = apart.r * apart.r + apart.k * apart.k + apart.o * apart.o;
  auto near = hn::And(open, hn::Lt(square, k(64 * (1 - 1e-9))));
  const auto unsure = hn::AndNot(hn::Gt(square, k(64 * (1 + 1e-9))), hn::AndNot(near, open));
  if (!hn::AllFalse(d, unsure)) near = hn::Or(near, hn::And(unsure, hn::Lt(hn::Sqrt(square), k(8))));
  open = hn::AndNot(near, open);
  const auto outside = hn::AndNot(in.insideClip, open);
  open = hn::And(open, in.insideClip);
  const auto redLeaning = hn::Ge(f.r, f.o);
  const V leading = pick(redLeaning, f.r, f.o);
  const auto subject = c.blueLogic ? hn::Lt(zero, zero) : hn::And(open, hn::Gt(leading, f.k + k(40)));
  const auto searching = hn::AndNot(subject, open);

  out.amount = pick(subject, one, out.amount);
  out.nearBackdrop = hn::Or(near, outside);
  out.decision = pick(
      near, decisionCode(d, Decision::NearBackdrop),
      pick(outside, decisionCode(d, Decision::OutsideClip),
                     pick(subject, decisionCode(d, Decision::Subject), out.decision)));
  if (!hn::AllFalse(d, searching)) searched(d, searching, c, f, b, redLeaning, out);
  return out;
}

// keyPixel of Keying.h: the decision chain and the post-keying steps (key lift, shaping, bright grey,
// unmixing, the show-selected mark).
template <class D>
HWY_INLINE KeyedVec<D> keyPixel(D d, const KeyingConstants& c, const KeyInputVec<D>& in) {
  using V = hn::Vec<D>;
  const auto k = [&](double value) { return hn::Set(d, value); };
  const WorkingVec<D>& f = in.foreground;
  const WorkingVec<D>& b = in.backdrop;
  const V zero = hn::Zero(d), one = k(1);
  KeyedVec<D> out;
  out.chroma = hn::Sqrt((f.r - f.k) * (f.r - f.k) + (f.k - f.o) * (f.k - f.o));
  out.edge = k(0.2) * f.k + out.chroma;
  out.brightest = largestOf(f.r, f.k, f.o);

  const DecidedVec<D> decided = decide(d, c, in, out);
  out.decision = decided.decision;
  out.nearBackdrop = decided.nearBackdrop;
  WorkingVec<D> col = decided.colour;
  const V a = decided.amount;
  V u = decided.unmixing;

  if (!c.showOriginal) {
    const auto lift = hn::And(hn::And(hn::Gt(col.k, col.r + k(10)), hn::Gt(col.k, col.o + k(10))), hn::Lt(a, k(0.8)));
    const auto redAbove = hn::Gt(col.r, col.o);
    col.r = pick(hn::And(lift, redAbove), col.k, col.r);
    col.o = pick(hn::AndNot(redAbove, lift), col.k, col.o);
  }

  V shaped = a;
  if (!c.showOriginal) {
    const auto shaping = hn::And(hn::Gt(a, k(0.01)), hn::Lt(a, one));
    shaped = pick(shaping, (a - k(0.5)) * k(1.4) + k(0.5) + k(c.transparency), a);
  }
  shaped = hn::IfThenElseZero(in.insideClip, shaped);

  if (c.showBright) {
    const auto brightGrey = hn::And(
        hn::And(hn::Lt(hn::Abs(truncated(col.k - col.r)), k(30)), hn::Lt(hn::Abs(truncated(col.k - col.o)), k(30))),
        hn::And(hn::Gt(col.k, k(127)), hn::Gt(u, k(0.97))));
    u = pick(brightGrey, k(0.97), u);
  }

  const auto unmixing = hn::And(hn::Gt(u, k(0.005)), hn::Lt(u, k(0.98)));
  if (!hn::AllFalse(d, unmixing)) {
    const WorkingVec<D>& s = decided.unmixFrom;
    const V rest = one - u;
    WorkingVec<D> un{maxOf(zero, (s.r - rest * b.r) / u), maxOf(zero, (s.k - rest * b.k) / u),
                     maxOf(zero, (s.o - rest * b.o) / u)};
    if (c.showBright) {
      capColor(d, un);
    } else {
      // The unmixed colour may not be brighter in key and red than the photo's own pixel. The photo's
      // sum is never negative, so a factor below 1 needs the unmixed sum above it (and so above 0).
      const V own = in.raw.k + in.raw.r, unmixedSum = un.k + un.r;
      const V factor = own / unmixedSum;
      un = select(hn::And(hn::Lt(own, unmixedSum), hn::Lt(factor, one)), scaled(un, factor), un);
    }
    col = select(unmixing, un, col);
  }
  col = select(hn::Eq(u, zero), WorkingVec<D>{zero, zero, zero}, col);

  out.amount = clampTo(shaped, zero, one);
  if (c.showSelected) {
    const auto marked = hn::Not(decided.nearBackdrop);
    out.amount = pick(marked, one, out.amount);
    col = select(marked, b, col);
  }
  out.colour = col;
  return out;
}

}  // namespace plovik::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#endif  // PLOVIK_ENGINE_KEYING_VECTORS_INL_H_
