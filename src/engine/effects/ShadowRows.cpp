// The cast shadow's rows: its mapping, subject test and darkening on as many pixels at once as the
// processor's vectors hold (see VectorPixels-inl.h for the rules the templates keep). The last pixels
// of a row fill a vector padded with copies of the row's last pixel, and only the real pixels are
// written.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "engine/effects/ShadowRows.cpp"
#include "hwy/foreach_target.h"  // IWYU pragma: keep
#include "hwy/highway.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "engine/vectors/VectorPixels-inl.h"
#include "engine/effects/ShadowPass.h"

HWY_BEFORE_NAMESPACE();
namespace plovik::HWY_NAMESPACE {
namespace {

using D = hn::ScalableTag<double>;
using V = hn::Vec<D>;
constexpr std::size_t kMaxLanes = hn::MaxLanes(D());

// count values from p, the lanes past them copies of the last.
HWY_INLINE V loadPadded(D d, const double* p, int count) {
  if (count == int(hn::Lanes(d))) return hn::LoadU(d, p);
  HWY_ALIGN double lanes[kMaxLanes];
  for (std::size_t i = 0; i < kMaxLanes; ++i) lanes[i] = p[std::min(int(i), count - 1)];
  return hn::Load(d, lanes);
}

// The floor mapping of background positions (column x, row y) to foreground positions (fx, fy).
HWY_INLINE void floorMapping(D d, const ShadowPass& k, V x, V y, V& fx, V& fy) {
  const auto c = [&](double value) { return hn::Set(d, value); };
  const V X = x - c(k.hw);
  const V Y = c(k.h - 1) - y - c(k.hh);
  const V yr = c(k.hh) + c(k.cosine) * Y + c(k.sine) * X;
  V Z = c(k.h - 1 - k.base) - (yr + c(2) - c(k.dy) - c(k.base)) / c(k.scale);
  // Not behind: the mapping is mirrored, the shadow falls towards the viewer.
  if (!k.behind) Z = c(2.0 * k.h - 2 - 2 * k.dy - 2 * k.base) - Z;
  const V xs = (c(k.cosine) * X - c(k.sine) * Y) - c(k.skew) * (c(k.h) - Z + c(1) - c(k.base)) - c(k.dx);
  const V Yb = c(k.h) - Z - c(1) - c(k.hh);
  fx = c(k.hw) + c(k.sine) * Yb + c(k.cosine) * xs;
  fy = c(k.h - 1 - k.hh) - c(k.cosine) * Yb + c(k.sine) * xs;
}

// The foreground position whose subject casts the shadow onto background pixels (x, y).
HWY_INLINE void castFrom(D d, const ShadowPass& k, V x, V y, int x0, int count, V& fx, V& fy) {
  if (!k.floorLine) {
    const V scale = hn::Set(d, k.scale);
    fx = (x - hn::Set(d, k.dx)) / scale;
    fy = (y + hn::Set(d, k.dy)) / scale;
    return;
  }
  floorMapping(d, k, x, y, fx, fy);
  // The wall: straight up from where the shadow meets the floor line.
  const V floorRow = loadPadded(d, k.floorRow.data() + x0, count);
  const auto wall = hn::Le(y, floorRow);
  fx = pick(wall, loadPadded(d, k.floorPointX.data() + x0, count), fx);
  fy = pick(wall, loadPadded(d, k.floorPointY.data() + x0, count) + (y - floorRow), fy);
}

// Whether foreground colours (key-channel order) are subject for the shadow, in the lanes of asked
// (the other lanes answer false). The tests that need no square root go first, and the distances to
// the backdrop's line run only for lanes that those leave open.
HWY_INLINE hn::Mask<D> isSubject(D d, const ShadowPass& k, hn::Mask<D> asked, V r, V g, V b) {
  const auto c = [&](double value) { return hn::Set(d, value); };
  const V backR = c(k.backR), backG = c(k.backG), backB = c(k.backB), neutral = c(k.neutral);
  const auto darkNeutral = hn::And(hn::And(hn::Lt(r + g + b, neutral), hn::Lt(g, backG)),
                                   hn::And(hn::Le(b, g + c(10)), hn::Le(r, g + c(10))));
  // A near-neutral colour: its spread below the threshold, decided on the square where that lies clear
  // of the threshold's square by far more than any rounding.
  const V spread = (r - g) * (r - g) + (g - b) * (g - b);
  const double limit = k.neutral * k.neutral;
  auto subject = hn::And(asked, hn::Or(darkNeutral, hn::Lt(spread, c(limit * (1 - 1e-9)))));
  const auto unsure = hn::AndNot(hn::Or(subject, hn::Gt(spread, c(limit * (1 + 1e-9)))), asked);
  if (!hn::AllFalse(d, unsure)) subject = hn::Or(subject, hn::And(unsure, hn::Lt(hn::Sqrt(spread), neutral)));
  const auto open = hn::AndNot(subject, asked);
  if (hn::AllFalse(d, open)) return subject;
  const auto distanceToBackdrop = [&](V s) {
    const V dr = r - s * backR, dg = g - s * backG, db = b - s * backB;
    return hn::Sqrt(dr * dr + dg * dg + db * db);
  };
  const V d0 = distanceToBackdrop(g / backG);
  const V dR = distanceToBackdrop(r / backR);
  const V dB = distanceToBackdrop(b / backB);
  const V q = d0 + dR * backR / backG + dB * backB / backG;
  const V m = g - maxOf(r, b);
  return hn::Or(subject, hn::And(open, hn::Gt(q * (c(1) - m / c(255)), c(k.backdropThreshold))));
}

void ShadowFloorPointsVectors(ShadowPass& k) {
  const D d;
  const int lanes = int(hn::Lanes(d));
  k.floorPointX.resize(std::size_t(k.w));
  k.floorPointY.resize(std::size_t(k.w));
  HWY_ALIGN double fx[kMaxLanes], fy[kMaxLanes];
  for (int x0 = 0; x0 < k.w; x0 += lanes) {
    const int count = std::min(lanes, k.w - x0);
    V x, y;
    floorMapping(d, k, hn::Iota(d, double(x0)), loadPadded(d, k.floorRow.data() + x0, count), x, y);
    hn::Store(x, d, fx);
    hn::Store(y, d, fy);
    std::copy_n(fx, count, k.floorPointX.data() + x0);
    std::copy_n(fy, count, k.floorPointY.data() + x0);
  }
}

void ShadowMaskRowVectors(const ShadowPass& k, const PixelBuffer& foreground, std::uint8_t* mask, int y) {
  const D d;
  const int lanes = int(hn::Lanes(d));
  std::uint8_t* out = mask + std::size_t(y) * std::size_t(k.w);
  if (!k.casts) {
    std::fill_n(out, k.w, std::uint8_t(0));
    return;
  }
  const auto c = [&](double value) { return hn::Set(d, value); };
  const int keyByte = k.blueLogic ? 2 : 1, otherByte = k.blueLogic ? 1 : 2;
  const V row = c(y);
  HWY_ALIGN double columns[kMaxLanes], rows[kMaxLanes], red[kMaxLanes], key[kMaxLanes], other[kMaxLanes];
  HWY_ALIGN std::int32_t covered[kMaxLanes];
  for (int x0 = 0; x0 < k.w; x0 += lanes) {
    const int count = std::min(lanes, k.w - x0);
    V fx, fy;
    castFrom(d, k, hn::Iota(d, double(x0)), row, x0, count, fx, fy);
    const V px = fx + c(0.5), py = fy + c(0.5);
    // Written so that a position that is not a number fails every comparison.
    const auto inside = hn::And(
        hn::And(hn::And(hn::Ge(px, c(0)), hn::Lt(px, c(k.w))), hn::And(hn::Ge(py, c(0)), hn::Lt(py, c(k.h)))),
        hn::And(hn::And(hn::Ge(fy, c(k.margins.top)), hn::Le(fy, c(k.h - k.margins.bottom))),
                hn::And(hn::Ge(fx, c(k.margins.left)), hn::Le(fx, c(k.w - k.margins.right)))));
    hn::Store(pick(inside, px, c(-1)), d, columns);
    hn::Store(py, d, rows);
    for (std::size_t i = 0; i < kMaxLanes; ++i) {
      red[i] = key[i] = other[i] = 0;
      if (columns[i] < 0) continue;
      const std::uint8_t* f = foreground.row(int(rows[i])) + 4 * std::size_t(columns[i]);
      red[i] = f[0];
      key[i] = f[keyByte];
      other[i] = f[otherByte];
    }
    const auto subject = hn::AllFalse(d, inside)
                             ? inside
                             : isSubject(d, k, inside, hn::Load(d, red), hn::Load(d, key), hn::Load(d, other));
    const hn::Rebind<std::int32_t, D> di;
    hn::Store(hn::DemoteTo(di, hn::IfThenElseZero(subject, c(1))), di, covered);
    for (int i = 0; i < count; ++i) out[x0 + i] = std::uint8_t(covered[i]);
  }
}

void ShadowDarkenRowVectors(const ShadowPass& k, const std::uint32_t* prefix, int windowRows,
                            PixelBuffer& background, int y) {
  const D d;
  const int lanes = int(hn::Lanes(d));
  const auto c = [&](double value) { return hn::Set(d, value); };
  const hn::Rebind<std::uint32_t, D> du;
  const hn::Rebind<std::int32_t, D> di;
  const int r = k.radius;
  const V row = c(y), keep = c(1 - k.tint), tinted = c(k.tint);
  std::uint8_t* pixels = background.row(y);
  HWY_ALIGN double covered[kMaxLanes], cells[kMaxLanes];
  HWY_ALIGN std::uint8_t tail[4 * kMaxLanes];
  for (int x0 = 0; x0 < k.w; x0 += lanes) {
    const int count = std::min(lanes, k.w - x0);
    V coveredLanes, cellLanes;
    if (x0 - r >= 0 && x0 + lanes - 1 + r <= k.w - 1) {
      // Every window of the vector lies whole inside the row.
      const auto counts = hn::Sub(hn::LoadU(du, prefix + x0 + r + 1), hn::LoadU(du, prefix + x0 - r));
      coveredLanes = hn::PromoteTo(d, hn::BitCast(di, counts));
      cellLanes = c(double(std::int64_t(windowRows) * (2 * r + 1)));
    } else {
      for (std::size_t i = 0; i < kMaxLanes; ++i) {
        const int x = x0 + std::min(int(i), count - 1);
        const int first = std::max(0, x - r), last = std::min(k.w - 1, x + r);
        // Unsigned wrap-around cancels: the window's count is exact however large the sums grow.
        covered[i] = double(prefix[last + 1] - prefix[first]);
        cells[i] = double(std::int64_t(windowRows) * (last - first + 1));
      }
      coveredLanes = hn::Load(d, covered);
      cellLanes = hn::Load(d, cells);
    }
    const V coverage = coveredLanes / cellLanes;
    const V shade = clampTo(c(1) - coverage * c(k.transparency) / c(1000), hn::Zero(d), c(1));
    const V grey = pick(hn::Le(row, loadPadded(d, k.floorRow.data() + x0, count)), c(200), c(150));
    std::uint8_t* at = pixels + 4 * std::size_t(x0);
    if (count < lanes) {
      for (int i = 0; i < lanes; ++i) std::copy_n(at + 4 * std::min(i, count - 1), 4, tail + 4 * i);
      at = tail;
    }
    V red, green, blue, alpha;
    loadPixels(d, at, red, green, blue, alpha);
    red = byteLevel(d, (red * keep + grey * tinted) * shade);
    green = byteLevel(d, (green * keep + grey * tinted) * shade);
    blue = byteLevel(d, (blue * keep + grey * tinted) * shade);
    if (!k.baseLineRow.empty()) {
      // The shadow's base line, red in the preview.
      const auto line = hn::Eq(loadPadded(d, k.baseLineRow.data() + x0, count), row);
      red = pick(line, c(255), red);
      green = hn::IfThenZeroElse(line, green);
      blue = hn::IfThenZeroElse(line, blue);
    }
    storePixels(d, red, green, blue, alpha, at);
    if (count < lanes) std::copy_n(tail, 4 * std::size_t(count), pixels + 4 * std::size_t(x0));
  }
}

}  // namespace
}  // namespace plovik::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace plovik {

HWY_EXPORT(ShadowFloorPointsVectors);
HWY_EXPORT(ShadowMaskRowVectors);
HWY_EXPORT(ShadowDarkenRowVectors);

void shadowFloorPoints(ShadowPass& pass) { HWY_DYNAMIC_DISPATCH(ShadowFloorPointsVectors)(pass); }

void shadowMaskRow(const ShadowPass& pass, const PixelBuffer& foreground, std::uint8_t* mask, int y) {
  HWY_DYNAMIC_DISPATCH(ShadowMaskRowVectors)(pass, foreground, mask, y);
}

void shadowDarkenRow(const ShadowPass& pass, const std::uint32_t* prefix, int windowRows, PixelBuffer& background,
                     int y) {
  HWY_DYNAMIC_DISPATCH(ShadowDarkenRowVectors)(pass, prefix, windowRows, background, y);
}

}  // namespace plovik
#endif
