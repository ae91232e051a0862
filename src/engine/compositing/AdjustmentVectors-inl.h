// The layer adjustments, the white areas and the output looks of LayerAdjustments.h as rule
// templates (see VectorPixels-inl.h).
#if defined(PLOVIK_ENGINE_ADJUSTMENT_VECTORS_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef PLOVIK_ENGINE_ADJUSTMENT_VECTORS_INL_H_
#undef PLOVIK_ENGINE_ADJUSTMENT_VECTORS_INL_H_
#else
#define PLOVIK_ENGINE_ADJUSTMENT_VECTORS_INL_H_
#endif

#include <cmath>

#include "engine/vectors/ColorVectors-inl.h"
#include "engine/compositing/LayerAdjustments.h"
#include "engine/vectors/VectorPixels-inl.h"

HWY_BEFORE_NAMESPACE();
namespace plovik::HWY_NAMESPACE {

// Any hue into [0, 360): a hue shift and a selective sector's hue may together carry it more than
// one turn away. A hue already in [0, 360) is its own remainder.
template <class D>
HWY_INLINE hn::Vec<D> wrapHue(D d, hn::Vec<D> hue) {
  const auto zero = hn::Zero(d), turn = hn::Set(d, 360.0);
  const auto inTurn = hn::And(hn::Ge(hue, zero), hn::Lt(hue, turn));
  hue = eachLane(d, hn::Not(inTurn), hue, [](double h) { return std::fmod(h, 360.0); });
  hue = pick(hn::Lt(hue, zero), hue + turn, hue);
  return hn::IfThenZeroElse(hn::Ge(hue, turn), hue);
}

// The sector of the selective table that each lane's hue falls in, its settings gathered per lane.
template <class D>
struct SectorVec {
  hn::Vec<D> hue, sectorStart, saturationShift, intensity, contrast;
};

template <class D>
HWY_INLINE SectorVec<D> sectorsOf(D d, const LayerAdjustment& adj, hn::Vec<D> index) {
  constexpr std::size_t kLanes = hn::MaxLanes(D());
  HWY_ALIGN double at[kLanes], hue[kLanes], start[kLanes], shift[kLanes], intensity[kLanes], contrast[kLanes];
  hn::Store(index, d, at);
  for (std::size_t i = 0; i < hn::Lanes(d); ++i) {
    const SelectiveSector& s = adj.sectors[static_cast<std::size_t>(at[i])];
    hue[i] = s.hue;
    start[i] = s.sectorStart;
    shift[i] = s.saturationShift;
    intensity[i] = s.intensity;
    contrast[i] = s.contrast;
  }
  return {hn::Load(d, hue), hn::Load(d, start), hn::Load(d, shift), hn::Load(d, intensity), hn::Load(d, contrast)};
}

// The hue, saturation and value steps shared by both layers; lightFactor multiplies the value when
// the light applies.
template <class D>
HWY_INLINE RgbVec<D> hsvSteps(D d, const RgbVec<D>& color, const LayerAdjustment& adj, hn::Vec<D> lightFactor,
                              hn::Vec<D> sharpenRef) {
  using V = hn::Vec<D>;
  const auto k = [&](double value) { return hn::Set(d, value); };
  const V zero = hn::Zero(d), one = k(1), top = k(255);
  const HsvVec<D> hsv = rgb2hsv(d, color.red, color.green, color.blue);
  V hue = hsv.hue, saturation = hsv.saturation, value = hsv.value;
  const V noteSaturation = saturation, noteValue = value;

  const V hl = k(adj.highlightScale);
  value = pick(hn::Gt(value, k(160)), (value - k(160)) * hl + k(160), value);
  value = pick(hn::Gt(value, k(192)), (value - k(192)) * hl + k(192), value);
  if (adj.lightApplies) value = value * lightFactor;
  value = value + k(adj.brightness);
  // At rate 0 the curve's limit is the identity; the formula itself would give 0 / 0.
  if (adj.shadowRate != 0) {
    const auto shadowed = hn::Lt(value, k(128));
    const V e = eachLane(d, shadowed, k(adj.shadowRate) * value, [](double x) { return std::exp(x); });
    value = pick(shadowed, (one - e) * k(128) / k(adj.shadowDenominator), value);
  }
  value = (value - k(128)) * k(adj.contrast) / k(50) + k(128);
  if (adj.sharpen > 0) value = value + (value - sharpenRef) * k(adj.sharpen) / k(50);
  saturation = saturation * k(adj.saturationPercent) / k(100);
  if (adj.vibranceOn) {
    const V s = saturation / k(100);
    const V f2 = k(adj.vibranceF) * (s + one - s * s);
    const V hd = hn::Abs(truncated(hue - k(30)));
    const V nearHue = hd / k(180);
    saturation = saturation * pick(hn::Lt(nearHue, f2 - one), hd / k(100) + one, f2);
    const V n = pick(hn::Lt(nearHue, k(adj.vibranceG - 1)), k(adj.vibranceNearN), k(adj.vibranceG));
    value = (value - top) * n + top;
  }
  if (adj.foreground) {
    saturation = clampTo(saturation, zero, one);
    value = clampTo(value, zero, top);
  }
  hue = wrapHue(d, hue + k(adj.hueShift));
  if (adj.selective) {
    const auto changes = hn::And(hn::Gt(noteSaturation, k(adj.keepWhite)), hn::Gt(noteValue, k(30)));
    if (!hn::AllFalse(d, changes)) {
      const V shifted = truncated(hue + k(15));
      const V index = hn::IfThenZeroElse(hn::Ge(shifted, k(360)), truncated(shifted / k(30)));
      const SectorVec<D> sector = sectorsOf(d, adj, hn::IfThenElseZero(changes, index));
      hue = pick(changes, truncated(hue - sector.sectorStart + sector.hue), hue);
      value = pick(
          changes, (value * sector.intensity / k(100) - k(128)) * sector.contrast / k(50) + k(128), value);
      saturation = pick(changes, saturation + sector.saturationShift, saturation);
    }
  }
  hue = wrapHue(d, hue);
  saturation = adj.foreground ? maxOf(saturation, zero) : clampTo(saturation, zero, one);
  value = clampTo(value, zero, top);
  return hsv2rgb(d, hue, saturation, value);
}

template <class D>
HWY_INLINE RgbVec<D> overlayAndCap(D d, RgbVec<D> color, const LayerAdjustment& adj) {
  if (adj.overlayPercent != 0) {
    const int p = adj.overlayPercent;
    const auto keep = hn::Set(d, 100.0 - p), hundred = hn::Set(d, 100.0);
    color.red = color.red * keep / hundred + hn::Set(d, (adj.overlayRed * p) / 100);
    color.green = color.green * keep / hundred + hn::Set(d, (adj.overlayGreen * p) / 100);
    color.blue = color.blue * keep / hundred + hn::Set(d, (adj.overlayBlue * p) / 100);
  }
  capColor(d, color);
  return color;
}

// adjustBackground of LayerAdjustments.h.
template <class D>
HWY_INLINE RgbVec<D> adjustBackground(D d, RgbVec<D> color, const LayerAdjustment& adj, hn::Vec<D> lightValue,
                                      hn::Vec<D> sharpenRef) {
  const auto zero = hn::Zero(d), top = hn::Set(d, 255.0);
  color.red = clampTo(color.red + hn::Set(d, adj.redDelta), zero, top);
  color.green = clampTo(color.green + hn::Set(d, adj.greenDelta), zero, top);
  color.blue = clampTo(color.blue + hn::Set(d, adj.blueDelta), zero, top);
  if (adj.hsvSteps)
    color = hsvSteps(d, color, adj, hn::Set(d, 1.0) + lightValue / hn::Set(d, 1000.0), sharpenRef);
  return overlayAndCap(d, color, adj);
}

// adjustForeground of LayerAdjustments.h.
template <class D>
HWY_INLINE RgbVec<D> adjustForeground(D d, RgbVec<D> color, const LayerAdjustment& adj, hn::Vec<D> lightValue,
                                      hn::Vec<D> amount, hn::Vec<D> sharpenRef) {
  if (adj.hsvSteps)
    color = hsvSteps(d, color, adj, hn::Set(d, 1.0) + lightValue / hn::Set(d, 1000.0) * amount, sharpenRef);
  return overlayAndCap(d, color, adj);
}

// whiteAreas of LayerAdjustments.h.
template <class D>
HWY_INLINE WorkingVec<D> whiteAreas(D d, WorkingVec<D> color, double whiteAdjust, const WorkingVec<D>& tested) {
  using V = hn::Vec<D>;
  const auto k = [&](double value) { return hn::Set(d, value); };
  V r = color.r, kk = color.k, o = color.o;
  const V spread = (kk - r) * (kk - r) + (r - o) * (r - o) + (kk - o) * (kk - o);
  const auto pullTested = hn::And(hn::Lt(tested.o - k(5), tested.k), hn::Lt(tested.r - k(5), tested.k));
  // Without the pull, only c below whiteAdjust changes the colour: c = sqrt(spread) 255 / k, so where
  // spread 255^2 exceeds (whiteAdjust k)^2 by a margin far wider than any rounding, the colour stays as
  // it is and its square root and division are spared. A key of 1 or more keeps the squares clear of
  // the tiny numbers whose rounding the margin would not cover.
  const auto settled = hn::And(hn::AndNot(pullTested, hn::Ge(kk, k(1))),
                               hn::Gt(spread * k(65025), k(whiteAdjust * whiteAdjust) * kk * kk * k(1 + 1e-6)));
  const auto changing = hn::AndNot(settled, hn::Gt(kk, hn::Zero(d)));
  if (hn::AllFalse(d, changing)) return color;
  const V c = hn::Sqrt(spread) * k(255) / kk;
  const double reach = 10 * whiteAdjust;
  const auto pulled = hn::And(changing, hn::And(hn::Lt(c, k(reach)), pullTested));
  if (!hn::AllFalse(d, pulled)) {
    // X1 = X (2000 - d) / 2000 + (d / 2000) m, then X1 (2000 - reach) / 2000 + m reach / 2000; red
    // moves only when it exceeds m.
    const V m = maxOf(o, kk);
    const V dd = k(reach) - c;
    const V keep = k(2000) - dd, thousands = k(2000);
    const V share = dd / thousands * m;
    const V r1 = pick(hn::Gt(r, m), r * keep / thousands + share, r);
    const V k1 = kk * keep / thousands + share;
    const V o1 = o * keep / thousands + share;
    const V keep2 = k(2000 - reach), toLargest = m * k(reach) / thousands;
    r = pick(pulled, r1 * keep2 / thousands + toLargest, r);
    kk = pick(pulled, k1 * keep2 / thousands + toLargest, kk);
    o = pick(pulled, o1 * keep2 / thousands + toLargest, o);
  }
  const auto mixed = hn::And(changing, hn::Lt(c, k(whiteAdjust)));
  if (!hn::AllFalse(d, mixed)) {
    // X = c X / WA + M (WA - c) / WA, M the largest channel.
    const V wa = k(whiteAdjust);
    const V toLargest = largestOf(r, kk, o) * (wa - c) / wa;
    r = pick(mixed, c * r / wa + toLargest, r);
    kk = pick(mixed, c * kk / wa + toLargest, kk);
    o = pick(mixed, c * o / wa + toLargest, o);
  }
  return {r, kk, o};
}

// outputLook of LayerAdjustments.h.
template <class D>
HWY_INLINE RgbVec<D> outputLook(D d, const RgbVec<D>& color, int mode) {
  if (mode != 1 && mode != 2) return color;
  const auto luminance =
      hn::Set(d, 0.6) * color.red + hn::Set(d, 0.3) * color.green + hn::Set(d, 0.1) * color.blue;
  if (mode == 1) return {luminance, luminance, luminance};
  return {luminance, hn::Set(d, 0.82) * luminance, hn::Set(d, 0.64) * luminance};
}

// silhouetteColor of LayerAdjustments.h at output positions (x, y).
template <class D>
HWY_INLINE RgbVec<D> silhouetteColor(D d, const Silhouette& silhouette, hn::Vec<D> x, hn::Vec<D> y) {
  using V = hn::Vec<D>;
  if (silhouette.flat) {
    const Rgb& c = silhouette.flatColor;
    return {hn::Set(d, c.red), hn::Set(d, c.green), hn::Set(d, c.blue)};
  }
  const QImage& image = silhouette.image;
  const V zero = hn::Zero(d);
  if (image.isNull()) return {zero, zero, zero};
  const V scale = hn::Set(d, silhouette.scale);
  const V row = truncated(y * scale + hn::Set(d, silhouette.offsetY));
  const V column = truncated(x * scale + hn::Set(d, silhouette.offsetX));
  const auto inside = hn::And(hn::And(hn::Ge(row, zero), hn::Lt(row, hn::Set(d, image.height()))),
                              hn::And(hn::Ge(column, zero), hn::Lt(column, hn::Set(d, image.width()))));
  constexpr std::size_t kLanes = hn::MaxLanes(D());
  HWY_ALIGN double rows[kLanes], columns[kLanes], red[kLanes], green[kLanes], blue[kLanes];
  hn::Store(hn::IfThenElseZero(inside, row), d, rows);
  hn::Store(pick(inside, column, hn::Set(d, -1.0)), d, columns);
  for (std::size_t i = 0; i < hn::Lanes(d); ++i) {
    red[i] = green[i] = blue[i] = 0;
    if (columns[i] < 0) continue;
    const uchar* p = image.constScanLine(static_cast<int>(rows[i])) + 4 * static_cast<int>(columns[i]);
    red[i] = p[0];
    green[i] = p[1];
    blue[i] = p[2];
  }
  return {hn::Load(d, red), hn::Load(d, green), hn::Load(d, blue)};
}

// applyForegroundLooks of LayerAdjustments.h at output positions (x, y).
template <class D>
HWY_INLINE WorkingVec<D> applyForegroundLooks(D d, WorkingVec<D> color, const ForegroundLooks& looks, hn::Vec<D> x,
                                              hn::Vec<D> y) {
  if (looks.whiteAreas) color = whiteAreas(d, color, looks.whiteAdjust, color);
  RgbVec<D> rgb = toTrue(color, looks.blueLogic);
  rgb = looks.silhouette.active ? silhouetteColor(d, looks.silhouette, x, y) : outputLook(d, rgb, looks.outputMode);
  const auto zero = hn::Zero(d), top = hn::Set(d, 255.0);
  rgb.red = clampTo(rgb.red + hn::Set(d, looks.redDelta), zero, top);
  rgb.green = clampTo(rgb.green + hn::Set(d, looks.greenDelta), zero, top);
  rgb.blue = clampTo(rgb.blue + hn::Set(d, looks.blueDelta), zero, top);
  return toWorking(rgb, looks.blueLogic);
}

}  // namespace plovik::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#endif  // PLOVIK_ENGINE_ADJUSTMENT_VECTORS_INL_H_
