// The skin smoothing's blend on vectors (see SkinBlend.h). The last pixels of a row fill a vector padded
// with zeros, and only the real pixels are written back.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "engine/effects/SkinBlend.cpp"
#include "engine/effects/SkinBlend.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "hwy/foreach_target.h"  // IWYU pragma: keep
#include "hwy/highway.h"

#include "engine/vectors/VectorPixels-inl.h"

HWY_BEFORE_NAMESPACE();
namespace plovik::HWY_NAMESPACE {
namespace {

using D = hn::ScalableTag<double>;
using V = hn::Vec<D>;

// Scales the other two channels by 255 / c where c exceeds 255, and sets c to 255 there.
void capChannel(D d, V& c, V& other1, V& other2) {
  // Leaves at once when no lane is over. Otherwise 300 beside 150 becomes 255 beside 127.5, so the
  // ratio between channels, and with it the hue, is kept.
  const V top = hn::Set(d, 255.0);
  const auto over = hn::Gt(c, top);
  if (hn::AllFalse(d, over)) return;
  const V f = hn::Div(top, c);
  other1 = pick(over, hn::Mul(other1, f), other1);
  other2 = pick(over, hn::Mul(other2, f), other2);
  c = pick(over, top, c);
}

// Mixes the blurred pixel into the target by s, then the tint by m; both shares grow with the
// weight, where 254 counts as full.
void blendPixels(D d, const SkinBlend& blend, const std::int32_t* weights, const std::int32_t* noise,
                 const std::uint8_t* blurred, std::uint8_t* target) {
  const hn::Rebind<std::int32_t, D> di;
  const V zero = hn::Zero(d), one = hn::Set(d, 1.0), hundred = hn::Set(d, 100.0);
  const V a = hn::Div(hn::PromoteTo(d, hn::LoadU(di, weights)), hn::Set(d, 254.0));
  // With noise off, n is 99, the most a draw can give. At smoothing 1 and full weight, s is then
  // 0.99, while a draw of 50 gives 0.5.
  const V n = blend.noise ? hn::PromoteTo(d, hn::LoadU(di, noise)) : hn::Set(d, 99.0);
  const V s = clampTo(hn::Div(hn::Mul(hn::Mul(n, hn::Set(d, blend.smoothing)), a), hundred), zero, one);
  const V m = clampTo(hn::Div(hn::Mul(a, hn::Set(d, blend.makeup)), hundred), zero, one);
  V t[3], b[3], alpha, unused;
  loadPixels(d, target, t[0], t[1], t[2], alpha);
  loadPixels(d, blurred, b[0], b[1], b[2], unused);
  const V opacity = hn::Div(alpha, hn::Set(d, 255.0));
  // Red is taken out of its premultiplied form: 60 at alpha 128 becomes about 119.5. Alpha 0 gives
  // 0 instead of a division by zero.
  const V red = pick(hn::Eq(alpha, hn::Set(d, 255.0)), t[0],
                     pick(hn::Eq(alpha, zero), zero, hn::Div(t[0], opacity)));
  // With faceRed 180, a red of 250 gives 57 / 100 = 0.57 and a tint share of 0.785. Reds up to 100
  // take 0.5, a share of 0.75.
  const V lifted = hn::Div(hn::Sub(hn::Add(hn::Set(d, blend.faceRed), hn::Set(d, 127.0)), red), hundred);
  const V lift = clampTo(pick(hn::Gt(red, hundred), lifted, hn::Set(d, 0.5)), zero, one);
  const V tintShare = hn::Mul(hn::Set(d, 0.5), hn::Add(one, lift));
  V out[3];
  for (int i = 0; i < 3; ++i) {
    const V base = hn::Add(hn::Mul(b[i], s), hn::Mul(t[i], hn::Sub(one, s)));
    // The factor opacity premultiplies the tint, to match the channels it is added to.
    const V tint = hn::Mul(hn::Mul(hn::Mul(tintShare, hn::Set(d, blend.tint[std::size_t(i)])), m), opacity);
    out[i] = hn::Add(hn::Mul(base, hn::Sub(one, m)), tint);
  }
  // A later cap only scales the other channels down, so one capped earlier cannot rise above 255
  // again.
  capChannel(d, out[0], out[1], out[2]);
  capChannel(d, out[2], out[1], out[0]);
  capChannel(d, out[1], out[0], out[2]);
  const auto level = [&](V v) { return minOf(byteLevel(d, v), alpha); };
  storePixels(d, level(out[0]), level(out[1]), level(out[2]), alpha, target);
}

void BlendSkinRowVectors(const SkinBlend& blend, const std::int32_t* weights, RandomRun& draws,
                         const std::uint8_t* blurred, std::uint8_t* target, int count) {
  const D d;
  // kMax is the compile-time bound that sizes the arrays; the loop steps by the run-time lane
  // count, which may be smaller.
  constexpr std::size_t kMax = hn::MaxLanes(D());
  const int lanes = int(hn::Lanes(d));
  HWY_ALIGN std::int32_t noise[kMax] = {};
  for (int x0 = 0; x0 < count; x0 += lanes) {
    const int pixels = std::min(lanes, count - x0);
    if (blend.noise) {
      // One draw per real pixel, from left to right, and none for padding lanes, so the noise does
      // not depend on the vector width.
      for (int i = 0; i < pixels; ++i) noise[i] = 50 + draws.next() % 50;
    }
    const std::size_t at = std::size_t(x0) * 4;
    if (pixels == lanes) {
      blendPixels(d, blend, weights + x0, noise, blurred + at, target + at);
      continue;
    }
    HWY_ALIGN std::int32_t lastWeights[kMax] = {};
    HWY_ALIGN std::uint8_t lastBlurred[4 * kMax] = {}, lastTarget[4 * kMax] = {};
    std::copy_n(weights + x0, pixels, lastWeights);
    std::copy_n(blurred + at, 4 * pixels, lastBlurred);
    std::copy_n(target + at, 4 * pixels, lastTarget);
    blendPixels(d, blend, lastWeights, noise, lastBlurred, lastTarget);
    std::copy_n(lastTarget, 4 * pixels, target + at);
  }
}

}  // namespace
}  // namespace plovik::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace plovik {

HWY_EXPORT(BlendSkinRowVectors);

// With noise on, a call takes count draws from draws, so the order in which rows are blended
// decides which noise each one gets.
void blendSkinRow(const SkinBlend& blend, const std::int32_t* weights, RandomRun& draws,
                  const std::uint8_t* blurred, std::uint8_t* target, int count) {
  HWY_DYNAMIC_DISPATCH(BlendSkinRowVectors)(blend, weights, draws, blurred, target, count);
}

}  // namespace plovik
#endif
