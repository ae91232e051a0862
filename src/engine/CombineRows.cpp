// The compositor's row: every rule of the pass on as many pixels at once as the processor's vectors
// hold (see VectorPixels-inl.h for the rules the templates keep). The last pixels of a row fill a
// vector padded with copies of the row's last pixel, and only the real pixels are written.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "engine/CombineRows.cpp"
#include "hwy/foreach_target.h"  // IWYU pragma: keep
#include "hwy/highway.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

#include "engine/AdjustmentVectors-inl.h"
#include "engine/CombinePass.h"
#include "engine/HairVectors-inl.h"
#include "engine/KeyingVectors-inl.h"

HWY_BEFORE_NAMESPACE();
namespace plovik::HWY_NAMESPACE {
namespace {

// The inputs of one vector of pixels, lane by lane.
template <class D>
struct PixelLanes {
  static constexpr std::size_t kMax = hn::MaxLanes(D());
  HWY_ALIGN double red[kMax], key[kMax], other[kMax], alpha[kMax];  // foreground, working order
  HWY_ALIGN double bgRed[kMax], bgGreen[kMax], bgBlue[kMax];        // background, true order
  // The two grid colours of the row between which the local backdrop lies, and the weight of the right.
  HWY_ALIGN double leftR[kMax], leftK[kMax], leftO[kMax], rightR[kMax], rightK[kMax], rightO[kMax];
  HWY_ALIGN double gridWeight[kMax];
  HWY_ALIGN double light[kMax], code[kMax], texture[kMax], foregroundReference[kMax], backgroundReference[kMax];
};

// The bytes a vector of pixels writes, lane by lane.
template <class D>
struct OutputLanes {
  static constexpr std::size_t kMax = hn::MaxLanes(D());
  HWY_ALIGN double red[kMax], key[kMax], other[kMax], alpha[kMax], matte[kMax];
};

// Reads the lanes of the count pixels from x0 on, the lanes past them copies of the last.
template <class D>
void gather(const CombinePass& pc, const std::array<WorkingColor, kBackdropGrid>& grid, int y, int x0, int count,
            PixelLanes<D>& in) {
  const std::uint8_t* fgRow = pc.foreground->row(y);
  const std::uint8_t* bgRow = pc.background->row(y);
  const int keyByte = pc.blueLogic ? 2 : 1, otherByte = pc.blueLogic ? 1 : 2;
  const std::size_t rowStart = std::size_t(y) * std::size_t(pc.w);
  const bool fgReference = pc.foregroundAdjustment.needsSharpenReference();
  const bool bgReference = !pc.backgroundUnchanged && pc.backgroundAdjustment.needsSharpenReference();
  for (std::size_t i = 0; i < PixelLanes<D>::kMax; ++i) {
    const int x = x0 + std::min(int(i), count - 1);
    const std::size_t column = std::size_t(x);
    const std::uint8_t* fp = fgRow + 4 * column;
    const std::uint8_t* bp = bgRow + 4 * column;
    in.red[i] = fp[0];
    in.key[i] = fp[keyByte];
    in.other[i] = fp[otherByte];
    in.alpha[i] = fp[3];
    in.bgRed[i] = bp[0];
    in.bgGreen[i] = bp[1];
    in.bgBlue[i] = bp[2];
    if (pc.adaptive) {
      const WorkingColor& left = grid[std::size_t(pc.gridColumn[column])];
      const WorkingColor& right = grid[std::size_t(pc.gridNextColumn[column])];
      in.leftR[i] = left.r, in.leftK[i] = left.k, in.leftO[i] = left.o;
      in.rightR[i] = right.r, in.rightK[i] = right.k, in.rightO[i] = right.o;
      in.gridWeight[i] = pc.gridColumnWeight[column];
    }
    in.light[i] = pc.light != nullptr ? double((*pc.light)[rowStart + column]) : 0;
    in.code[i] = pc.protection != nullptr ? pc.protection->codes[rowStart + column] : 0;
    in.texture[i] = pc.hair.on ? hairTexture(pc.hair, x, y, pc.w, pc.h) : 0;
    in.foregroundReference[i] = fgReference ? sharpenReference(*pc.foreground, x, y) : 0;
    in.backgroundReference[i] = bgReference ? sharpenReference(*pc.background, x, y) : 0;
  }
}

template <class D>
HWY_INLINE WorkingVec<D> load(D d, const double* r, const double* k, const double* o) {
  return {hn::Load(d, r), hn::Load(d, k), hn::Load(d, o)};
}

// The white-balanced local backdrop: the row's grid colours interpolated at each column (or the global
// colour without the grid), times the backdrop scale, each channel capped at 255.
template <class D>
HWY_INLINE WorkingVec<D> localBackdrop(D d, const CombinePass& pc, const PixelLanes<D>* in) {
  using V = hn::Vec<D>;
  WorkingVec<D> b{hn::Set(d, pc.globalBackdrop.r), hn::Set(d, pc.globalBackdrop.k), hn::Set(d, pc.globalBackdrop.o)};
  if (in != nullptr) {
    const V wx = hn::Load(d, in->gridWeight), rest = hn::Set(d, 1.0) - wx;
    const WorkingVec<D> left = load(d, in->leftR, in->leftK, in->leftO);
    const WorkingVec<D> right = load(d, in->rightR, in->rightK, in->rightO);
    b = {left.r * rest + right.r * wx, left.k * rest + right.k * wx, left.o * rest + right.o * wx};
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
    V n = hn::Trunc(k(130) - luminance);
    n = hn::IfThenElse(hn::Lt(n, zero), maxOf(n, k(-130)), zero);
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
void compositeLanes(D d, const CombinePass& pc, int y, hn::Vec<D> x, const PixelLanes<D>& in,
                    const WorkingVec<D>& globalBackdrop, OutputLanes<D>& out) {
  using V = hn::Vec<D>;
  const auto k = [&](double value) { return hn::Set(d, value); };
  const V zero = hn::Zero(d), one = k(1), top = k(255);
  const bool rowInsideClip = y >= pc.clipTop && y <= pc.clipBottom;
  const auto inside = rowInsideClip ? hn::And(hn::Ge(x, k(pc.clipLeft)), hn::Le(x, k(pc.clipRight)))
                                    : hn::Lt(zero, zero);
  const V lightValue = hn::Load(d, in.light);

  KeyInputVec<D> keyIn;
  keyIn.raw = load(d, in.red, in.key, in.other);
  keyIn.foreground = whiteBalanceForeground(d, keyIn.raw, pc.whiteBalance);
  keyIn.backdrop = pc.adaptive ? localBackdrop(d, pc, &in) : globalBackdrop;
  keyIn.insideClip = inside;
  // Read only with showOriginal: spare the division otherwise.
  keyIn.foregroundAlpha = pc.showOriginal ? hn::Load(d, in.alpha) / top : zero;

  const RgbVec<D> backgroundBytes{hn::Load(d, in.bgRed), hn::Load(d, in.bgGreen), hn::Load(d, in.bgBlue)};
  const RgbVec<D> background =
      pc.backgroundUnchanged ? backgroundBytes
                             : adjustBackground(d, backgroundBytes, pc.backgroundAdjustment, lightValue,
                                                hn::Load(d, in.backgroundReference));

  const KeyedVec<D> keyed = keyPixel(d, pc.keying, keyIn);
  V a = keyed.amount;
  WorkingVec<D> colour = keyed.colour;
  if (pc.hair.on && !pc.showOriginal)
    applyHair(d, hn::Not(keyed.nearBackdrop), pc.hair, pc.keying, keyIn.raw, keyed, hn::Load(d, in.texture), a,
              colour);
  const V code = hn::Load(d, in.code);
  const auto overridden = protectedByMap(d, pc, code);
  colour = select(overridden, keyIn.raw, colour);
  a = hn::IfThenElse(overridden, one, a);
  a = hn::IfThenElseZero(inside, a);

  // A pixel of no foreground at all takes the background alone, whatever its colour: fg x 0 + bg x 1
  // is bg, and transparent output multiplies by 0. Every keyed colour is finite, so its colour work
  // can be skipped, unless the protection display paints the pixel.
  const auto coloured = pc.showProtection ? hn::Eq(zero, zero) : hn::Ne(a, zero);
  if (hn::AllFalse(d, coloured)) {
    colour = {zero, zero, zero};
  } else {
    const RgbVec<D> adjusted = adjustForeground(d, toTrue(colour, pc.blueLogic), pc.foregroundAdjustment, lightValue,
                                                a, hn::Load(d, in.foregroundReference));
    colour = applyForegroundLooks(d, toWorking(adjusted, pc.blueLogic), pc.looks, x, k(y));
    colour = select(coloured, colour, WorkingVec<D>{zero, zero, zero});
  }
  const RgbVec<D> looked = outputLook(d, background, pc.backgroundMode);

  if (pc.showProtection) {
    a = one;
    const WorkingColor& banner = pc.protectionBanner;
    colour = y < 100 ? WorkingVec<D>{k(banner.r), k(banner.k), k(banner.o)} : protectionColour(d, code, colour);
  }

  WorkingVec<D> written;
  V alpha;
  if (pc.transparent) {
    const V low = one;
    WorkingVec<D> t{clampTo(colour.r, low, top), clampTo(colour.k, low, top), clampTo(colour.o, low, top)};
    // Nearly transparent pixels get a neutral colour, so that no backdrop tint shows at their edges.
    t = select(hn::Lt(a * top, k(15)), WorkingVec<D>{k(155), k(155), k(155)}, t);
    written = scaled(t, a);
    alpha = pc.showOriginal ? top : byteLevel(d, a * top);
  } else {
    written = blend(d, pc, colour, looked, a, lightValue);
    alpha = top;
  }
  hn::Store(byteLevel(d, written.r), d, out.red);
  hn::Store(byteLevel(d, written.k), d, out.key);
  hn::Store(byteLevel(d, written.o), d, out.other);
  hn::Store(alpha, d, out.alpha);
  hn::Store(byteLevel(d, a * top), d, out.matte);
}

void CombineRowVectors(const CombinePass& pc, int y) {
  using D = hn::ScalableTag<double>;
  const D d;
  const int lanes = int(hn::Lanes(d));
  const std::array<WorkingColor, kBackdropGrid> grid =
      pc.adaptive ? backdropGridRow(pc, y) : std::array<WorkingColor, kBackdropGrid>{};
  std::uint8_t* outRow = pc.combined->row(y);
  std::uint8_t* bgRow = pc.background->row(y);
  const int keyByte = pc.blueLogic ? 2 : 1, otherByte = pc.blueLogic ? 1 : 2;
  const WorkingVec<D> globalBackdrop = localBackdrop<D>(d, pc, nullptr);
  PixelLanes<D> in;
  OutputLanes<D> out;
  for (int x0 = 0; x0 < pc.w; x0 += lanes) {
    const int count = std::min(lanes, pc.w - x0);
    gather(pc, grid, y, x0, count, in);
    compositeLanes(d, pc, y, hn::Iota(d, double(x0)), in, globalBackdrop, out);
    for (int i = 0; i < count; ++i) {
      std::uint8_t* op = outRow + 4 * std::size_t(x0 + i);
      op[0] = std::uint8_t(out.red[i]);
      op[keyByte] = std::uint8_t(out.key[i]);
      op[otherByte] = std::uint8_t(out.other[i]);
      op[3] = std::uint8_t(out.alpha[i]);
      bgRow[4 * std::size_t(x0 + i) + 3] = std::uint8_t(out.matte[i]);
    }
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
