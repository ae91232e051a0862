// The compositor's row: every rule of the pass on as many pixels at once as the processor's vectors
// hold (see VectorPixels-inl.h for the rules the templates keep). The last pixels of a row fill a
// vector padded with copies of the row's last pixel, and only the real pixels are written.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "engine/compositing/CombineRows.cpp"
#include "hwy/foreach_target.h"  // IWYU pragma: keep
#include "hwy/highway.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

#include "engine/compositing/AdjustmentVectors-inl.h"
#include "engine/compositing/CombinePass.h"
#include "engine/keying/HairVectors-inl.h"
#include "engine/keying/KeyingVectors-inl.h"

HWY_BEFORE_NAMESPACE();
namespace plovik::HWY_NAMESPACE {
namespace {

// Where the inputs of one vector of pixels start: in the row itself, or for the row's last pixels in
// Padded copies.
struct Sources {
  const std::uint8_t* foreground;  // 4 bytes a pixel
  const std::uint8_t* background;
  const std::int64_t* gridColumn;
  const double* gridWeight;
  const int* light;
  const std::uint8_t* code;
};

// Copies of the last pixels of a row, padded to a whole vector with copies of the row's last pixel.
template <class D>
struct Padded {
  static constexpr std::size_t kMax = hn::MaxLanes(D());
  std::uint8_t foreground[4 * kMax], background[4 * kMax], code[kMax];
  std::int64_t gridColumn[kMax];
  double gridWeight[kMax];
  int light[kMax];

  Sources fill(const CombinePass& pc, int y, int x0, int count) {
    const std::size_t rowStart = std::size_t(y) * std::size_t(pc.w);
    for (std::size_t i = 0; i < kMax; ++i) {
      const std::size_t x = std::size_t(x0 + std::min(int(i), count - 1));
      std::copy_n(pc.foreground->row(y) + 4 * x, 4, foreground + 4 * i);
      std::copy_n(pc.background->row(y) + 4 * x, 4, background + 4 * i);
      gridColumn[i] = pc.gridColumn[x];
      gridWeight[i] = pc.gridColumnWeight[x];
      if (pc.light != nullptr) light[i] = (*pc.light)[rowStart + x];
      if (pc.protection != nullptr) code[i] = pc.protection->codes[rowStart + x];
    }
    return {foreground, background, gridColumn, gridWeight, light, code};
  }
};

Sources inRow(const CombinePass& pc, int y, int x0) {
  const std::size_t rowStart = std::size_t(y) * std::size_t(pc.w), x = std::size_t(x0);
  return {pc.foreground->row(y) + 4 * x,
          pc.background->row(y) + 4 * x,
          pc.gridColumn.data() + x,
          pc.gridColumnWeight.data() + x,
          pc.light != nullptr ? pc.light->data() + rowStart + x : nullptr,
          pc.protection != nullptr ? pc.protection->codes.data() + rowStart + x : nullptr};
}

// The inputs that come from a lookup per pixel, lane by lane; 0 where the pass needs none.
template <class D>
struct LookedUp {
  static constexpr std::size_t kMax = hn::MaxLanes(D());
  HWY_ALIGN double texture[kMax], foregroundReference[kMax], backgroundReference[kMax];
};

template <class D>
void lookUp(const CombinePass& pc, int y, int x0, int count, LookedUp<D>& in) {
  const bool fgReference = pc.foregroundAdjustment.needsSharpenReference();
  const bool bgReference = !pc.backgroundUnchanged && pc.backgroundAdjustment.needsSharpenReference();
  if (!pc.hair.on && !fgReference && !bgReference) return;
  for (std::size_t i = 0; i < LookedUp<D>::kMax; ++i) {
    const int x = x0 + std::min(int(i), count - 1);
    in.texture[i] = pc.hair.on ? hairTexture(pc.hair, x, y, pc.w, pc.h) : 0;
    in.foregroundReference[i] = fgReference ? sharpenReference(*pc.foreground, x, y) : 0;
    in.backgroundReference[i] = bgReference ? sharpenReference(*pc.background, x, y) : 0;
  }
}

// The backdrop grid of one output row, a plane per channel for the lanes to gather from.
struct GridRow {
  double red[kBackdropGrid], key[kBackdropGrid], other[kBackdropGrid];
};

// The white-balanced local backdrop: the row's grid colours interpolated at each column (or the global
// colour without the grid), times the backdrop scale, each channel capped at 255.
template <class D>
HWY_INLINE WorkingVec<D> localBackdrop(D d, const CombinePass& pc, const GridRow* grid, const Sources* at) {
  using V = hn::Vec<D>;
  WorkingVec<D> b{hn::Set(d, pc.globalBackdrop.r), hn::Set(d, pc.globalBackdrop.k), hn::Set(d, pc.globalBackdrop.o)};
  if (grid != nullptr) {
    const V wx = hn::LoadU(d, at->gridWeight), rest = hn::Set(d, 1.0) - wx;
    // The grid's cells span many columns, so the lanes mostly share their two cells.
    const std::int64_t first = at->gridColumn[0], last = at->gridColumn[hn::Lanes(d) - 1];
    if (first == last) {
      const std::size_t next = std::size_t(std::min<std::int64_t>(first + 1, kBackdropGrid - 1));
      const auto mix = [&](const double* plane) {
        return hn::Set(d, plane[first]) * rest + hn::Set(d, plane[next]) * wx;
      };
      b = {mix(grid->red), mix(grid->key), mix(grid->other)};
    } else {
      const hn::RebindToSigned<D> di;
      const auto left = hn::LoadU(di, at->gridColumn);
      const auto right = hn::Min(hn::Add(left, hn::Set(di, 1)), hn::Set(di, kBackdropGrid - 1));
      const auto mix = [&](const double* plane) {
        return hn::GatherIndex(d, plane, left) * rest + hn::GatherIndex(d, plane, right) * wx;
      };
      b = {mix(grid->red), mix(grid->key), mix(grid->other)};
    }
  }
  const V s = hn::Set(d, pc.backdropScale), top = hn::Set(d, 255.0);
  return whiteBalanceBackdrop(d, WorkingVec<D>{minOf(b.r * s, top), minOf(b.k * s, top), minOf(b.o * s, top)},
                              pc.whiteBalance);
}

// The light factor of the blend: 1 + m / 1000, the m / 1000 part scaled by the amount when the light
// falls on the foreground only.
template <class D>
HWY_INLINE hn::Vec<D> lightFactor(D d, const CombinePass& pc, hn::Vec<D> lightValue, hn::Vec<D> amount) {
  const auto one = hn::Set(d, 1.0);
  if (pc.light == nullptr || pc.lightApplyTo == 2 || pc.lightMode == 4) return one;
  const auto part = lightValue / hn::Set(d, 1000.0);
  return one + (pc.lightApplyTo == 1 ? part * amount : part);
}

template <class D>
HWY_INLINE void lit(D d, WorkingVec<D>& c, hn::Vec<D> factor) {
  c = scaled(c, factor);
  capColor(d, c);
}

// Light, edge brightening and light again on the composite of one pixel.
template <class D>
HWY_INLINE WorkingVec<D> blend(D d, const CombinePass& pc, const WorkingVec<D>& fg, const RgbVec<D>& bgTrue,
                               hn::Vec<D> a, hn::Vec<D> lightValue) {
  using V = hn::Vec<D>;
  const auto k = [&](double value) { return hn::Set(d, value); };
  const V zero = hn::Zero(d), one = k(1), rest = one - a;
  const WorkingVec<D> bg = toWorking(bgTrue, pc.blueLogic);
  WorkingVec<D> c{fg.r * a + bg.r * rest, fg.k * a + bg.k * rest, fg.o * a + bg.o * rest};
  const V factor = lightFactor(d, pc, lightValue, a);
  if (pc.light != nullptr) lit(d, c, factor);
  const auto edge = hn::And(hn::Gt(a, k(0.2)), hn::Lt(a, k(0.9)));
  if (!hn::AllFalse(d, edge)) {
    // A half-transparent edge over a dark background is brightened, over a bright one left alone.
    const V luminance = k(0.299) * bgTrue.red + k(0.587) * bgTrue.green + k(0.114) * bgTrue.blue;
    V n = truncated(k(130) - luminance);
    n = pick(hn::Lt(n, zero), maxOf(n, k(-130)), zero);
    const V brighten = (a / (k(0.75) * a + (n + k(130)) * a * k(0.25) / k(125)) - one) * k(100) * rest;
    WorkingVec<D> brightened{c.r + brighten, c.k + brighten, c.o + brighten};
    capColor(d, brightened);
    c = select(edge, brightened, c);
  }
  if (pc.light != nullptr) lit(d, c, factor);
  return c;
}

// The protection display's colour of each code; other codes keep the pixel's colour.
template <class D>
HWY_INLINE WorkingVec<D> protectionColour(D d, hn::Vec<D> code, WorkingVec<D> colour) {
  struct CodeColour {
    ProtectionCode code;
    WorkingColor colour;
  };
  static constexpr CodeColour kColours[] = {
      {kProtectBorderBackdrop, {0, 255, 0}}, {kProtectInsideBackdrop, {0, 125, 0}},
      {kProtectShirt, {255, 0, 0}},          {kProtectRing, {0, 0, 255}},
      {kProtectEdge, {255, 255, 255}},       {kProtectSubject, {255, 200, 200}},
  };
  for (const CodeColour& c : kColours) {
    const WorkingVec<D> painted{hn::Set(d, c.colour.r), hn::Set(d, c.colour.k), hn::Set(d, c.colour.o)};
    colour = select(hn::Eq(code, hn::Set(d, double(c.code))), painted, colour);
  }
  return colour;
}

// The pixels whose colour the protection map decides: the shirt in mode 2; in mode 1 the subject, and
// backdrop-like pixels inside it unless those are to be removed.
template <class D>
HWY_INLINE hn::Mask<D> protectedByMap(D d, const CombinePass& pc, hn::Vec<D> code) {
  const auto is = [&](ProtectionCode c) { return hn::Eq(code, hn::Set(d, double(c))); };
  if (pc.protection == nullptr) return hn::Lt(code, code);
  if (pc.protectionMode == 2) return is(kProtectShirt);
  if (pc.protectionMode == 1)
    return pc.removeInsideBackdrop ? is(kProtectSubject) : hn::Or(is(kProtectSubject), is(kProtectInsideBackdrop));
  return hn::Lt(code, code);
}

template <class D>
void compositeLanes(D d, const CombinePass& pc, int y, int x0, const Sources& at, const GridRow* grid,
                    const LookedUp<D>& lookedUp, const WorkingVec<D>& globalBackdrop, std::uint8_t* written,
                    std::int32_t* matte) {
  using V = hn::Vec<D>;
  const auto k = [&](double value) { return hn::Set(d, value); };
  const V zero = hn::Zero(d), one = k(1), top = k(255);
  const V x = hn::Iota(d, double(x0));
  const bool rowInsideClip = y >= pc.clipTop && y <= pc.clipBottom;
  const auto inside = rowInsideClip ? hn::And(hn::Ge(x, k(pc.clipLeft)), hn::Le(x, k(pc.clipRight)))
                                    : hn::Lt(zero, zero);
  const hn::Rebind<std::int32_t, D> di;
  const V lightValue = pc.light != nullptr ? hn::PromoteTo(d, hn::LoadU(di, at.light)) : zero;

  KeyInputVec<D> keyIn;
  V green, blue, alphaByte;
  loadPixels(d, at.foreground, keyIn.raw.r, green, blue, alphaByte);
  keyIn.raw.k = pc.blueLogic ? blue : green;
  keyIn.raw.o = pc.blueLogic ? green : blue;
  keyIn.foreground = whiteBalanceForeground(d, keyIn.raw, pc.whiteBalance);
  keyIn.backdrop = grid != nullptr ? localBackdrop(d, pc, grid, &at) : globalBackdrop;
  keyIn.insideClip = inside;
  // Read only with showOriginal: spare the division otherwise.
  keyIn.foregroundAlpha = pc.showOriginal ? alphaByte / top : zero;

  RgbVec<D> background;
  V backgroundAlpha;
  loadPixels(d, at.background, background.red, background.green, background.blue, backgroundAlpha);
  if (!pc.backgroundUnchanged)
    background = adjustBackground(d, background, pc.backgroundAdjustment, lightValue,
                                  hn::Load(d, lookedUp.backgroundReference));

  const KeyedVec<D> keyed = keyPixel(d, pc.keying, keyIn);
  V a = keyed.amount;
  WorkingVec<D> colour = keyed.colour;
  if (pc.hair.on && !pc.showOriginal)
    applyHair(d, hn::Not(keyed.nearBackdrop), pc.hair, pc.keying, keyIn.raw, keyed, hn::Load(d, lookedUp.texture),
              a, colour);
  V code = zero;
  if (pc.protection != nullptr) {
    const hn::Rebind<std::uint8_t, D> d8;
    code = hn::PromoteTo(d, hn::PromoteTo(di, hn::LoadU(d8, at.code)));
  }
  const auto overridden = protectedByMap(d, pc, code);
  colour = select(overridden, keyIn.raw, colour);
  a = pick(overridden, one, a);
  a = hn::IfThenElseZero(inside, a);

  // A pixel of no foreground at all takes the background alone, whatever its colour: fg x 0 + bg x 1
  // is bg, and transparent output multiplies by 0. Every keyed colour is finite, so its colour work
  // can be skipped, unless the protection display paints the pixel.
  const auto coloured = pc.showProtection ? hn::Eq(zero, zero) : hn::Ne(a, zero);
  if (hn::AllFalse(d, coloured)) {
    colour = {zero, zero, zero};
  } else {
    const RgbVec<D> adjusted = adjustForeground(d, toTrue(colour, pc.blueLogic), pc.foregroundAdjustment, lightValue,
                                                a, hn::Load(d, lookedUp.foregroundReference));
    colour = applyForegroundLooks(d, toWorking(adjusted, pc.blueLogic), pc.looks, x, k(y));
    colour = select(coloured, colour, WorkingVec<D>{zero, zero, zero});
  }
  const RgbVec<D> looked = outputLook(d, background, pc.backgroundMode);

  if (pc.showProtection) {
    a = one;
    const WorkingColor& banner = pc.protectionBanner;
    colour = y < 100 ? WorkingVec<D>{k(banner.r), k(banner.k), k(banner.o)} : protectionColour(d, code, colour);
  }

  WorkingVec<D> out;
  V alpha;
  if (pc.transparent) {
    WorkingVec<D> t{clampTo(colour.r, one, top), clampTo(colour.k, one, top), clampTo(colour.o, one, top)};
    // Nearly transparent pixels get a neutral colour, so that no backdrop tint shows at their edges.
    t = select(hn::Lt(a * top, k(15)), WorkingVec<D>{k(155), k(155), k(155)}, t);
    out = scaled(t, a);
    alpha = pc.showOriginal ? top : byteLevel(d, a * top);
  } else {
    out = blend(d, pc, colour, looked, a, lightValue);
    alpha = top;
  }
  const V r = byteLevel(d, out.r), kk = byteLevel(d, out.k), o = byteLevel(d, out.o);
  storePixels(d, r, pc.blueLogic ? o : kk, pc.blueLogic ? kk : o, alpha, written);
  hn::Store(hn::DemoteTo(di, byteLevel(d, a * top)), di, matte);
}

void CombineRowVectors(const CombinePass& pc, int y) {
  using D = hn::ScalableTag<double>;
  const D d;
  constexpr std::size_t kMax = hn::MaxLanes(D());
  const int lanes = int(hn::Lanes(d));
  GridRow grid;
  if (pc.adaptive) {
    const std::array<WorkingColor, kBackdropGrid> row = backdropGridRow(pc, y);
    for (int c = 0; c < kBackdropGrid; ++c) {
      grid.red[c] = row[std::size_t(c)].r;
      grid.key[c] = row[std::size_t(c)].k;
      grid.other[c] = row[std::size_t(c)].o;
    }
  }
  const WorkingVec<D> globalBackdrop = localBackdrop(d, pc, nullptr, nullptr);
  std::uint8_t* outRow = pc.combined->row(y);
  std::uint8_t* bgRow = pc.background->row(y);
  Padded<D> padded;
  LookedUp<D> lookedUp{};
  HWY_ALIGN std::uint8_t tail[4 * kMax];
  HWY_ALIGN std::int32_t matte[kMax];
  for (int x0 = 0; x0 < pc.w; x0 += lanes) {
    const int count = std::min(lanes, pc.w - x0);
    const bool whole = count == lanes;
    const Sources at = whole ? inRow(pc, y, x0) : padded.fill(pc, y, x0, count);
    lookUp(pc, y, x0, count, lookedUp);
    std::uint8_t* written = whole ? outRow + 4 * std::size_t(x0) : tail;
    compositeLanes(d, pc, y, x0, at, pc.adaptive ? &grid : nullptr, lookedUp, globalBackdrop, written, matte);
    if (!whole) std::copy_n(tail, 4 * std::size_t(count), outRow + 4 * std::size_t(x0));
    // Only the alpha bytes of the background change: its colours may be read by the rows around.
    for (int i = 0; i < count; ++i) bgRow[4 * std::size_t(x0 + i) + 3] = std::uint8_t(matte[i]);
  }
}

const char* CombineTargetName() { return hwy::TargetName(HWY_TARGET); }

}  // namespace
}  // namespace plovik::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace plovik {

HWY_EXPORT(CombineRowVectors);
HWY_EXPORT(CombineTargetName);

void combineRow(const CombinePass& pass, int y) { HWY_DYNAMIC_DISPATCH(CombineRowVectors)(pass, y); }

const char* combineTarget() { return HWY_DYNAMIC_DISPATCH(CombineTargetName)(); }

}  // namespace plovik
#endif
