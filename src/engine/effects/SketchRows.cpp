/*
 * Works out five per-pixel steps of the sketch, one row a call, in Highway vectors of doubles.
 * Each kernel hands overRow a body holding the pixel rule plus two copy steps for the row's end,
 * so the rule is written once. A body widens its inputs to double, computes, then cuts back
 * through storeBytes or packs whole 32-bit pixels. Nothing is kept between calls; the steps meet
 * only in the caller's buffers, as where the flattening writes edge values on the 0-65025 scale
 * the dodge divides by. The part under HWY_ONCE holds the plain functions, which choose a kernel
 * for the running processor.
 */
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "engine/effects/SketchRows.cpp"
#include "engine/effects/SketchRows.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "hwy/foreach_target.h"  // IWYU pragma: keep
#include "hwy/highway.h"

// Highway's foreach_target.h includes this source again for each target, so the code down to
// HWY_AFTER_NAMESPACE is compiled once per target, in a namespace of its own. Anything that must
// exist only once belongs under HWY_ONCE.
HWY_BEFORE_NAMESPACE();
namespace plovik::HWY_NAMESPACE {
namespace {

namespace hn = hwy::HWY_NAMESPACE;

using D = hn::ScalableTag<double>;
using V = hn::Vec<D>;
using D32 = hn::Rebind<std::int32_t, D>;
using D8 = hn::Rebind<std::uint8_t, D>;

// The most doubles a vector of this target holds: the room a row's last pixels are copied into.
constexpr std::size_t kMostLanes = HWY_MAX_BYTES / sizeof(double);

// Runs body(x, padded) over whole vectors of the row, then once more over its last pixels, fewer than
// a vector: pad(x, count) copies them into a vector's worth of room, body reads and writes that room
// (padded true), and unpad(x, count) takes the results back out.
template <typename Body, typename Pad, typename Unpad>
void overRow(int width, Body&& body, Pad&& pad, Unpad&& unpad) {
  // The lane count is asked at run time. With 4 lanes and width 10, body runs at x = 0 and 4, then
  // once on the padding for the 2 pixels from x = 8. A last vector overlapping the one before it
  // would apply the in-place steps twice to some pixels.
  const int lanes = int(hn::Lanes(D()));
  int x = 0;
  for (; x + lanes <= width; x += lanes) body(x, false);
  if (x < width) {
    pad(x, width - x);
    body(x, true);
    unpad(x, width - x);
  }
}

V set(double value) { return hn::Set(D(), value); }

V clampTo(V v, double low, double high) { return hn::Min(hn::Max(v, set(low)), set(high)); }

// Loads exactly one byte per double lane, so a whole vector that ends at the row's last pixel
// reads nothing past it. Both widenings are exact.
V bytes(const std::uint8_t* p) { return hn::PromoteTo(D(), hn::PromoteTo(D32(), hn::LoadU(D8(), p))); }

// Each lane cut to its integer part (as a conversion to int does) and kept within 0-255.
void storeBytes(std::uint8_t* p, V v) {
  // The cut comes before the clamp, both on integers: 254.9 gives 254, -3.2 gives -3 and then 0,
  // 300 gives 255.
  const auto level = hn::DemoteTo(D32(), hn::Trunc(v));
  hn::StoreU(hn::DemoteTo(D8(), hn::Min(hn::Max(level, hn::Zero(D32())), hn::Set(D32(), 255))), D8(), p);
}

// Blends three versions of the weighted grey m: the brightened t counts most in dark pixels, the
// darkened u gains weight in bright ones. For m = 100, t is 150, u is 22.5, r^2 about 0.369 and
// o^2 about 0.154, which gives 110.96, stored as 110.
void ToneRowVectors(const std::uint8_t* pixels, int width, int type, std::uint8_t* grey) {
  const hn::Rebind<std::uint32_t, D> du;
  const V wr = set(type >= 2 ? 0.10 : 0.33), wg = set(type >= 2 ? 0.30 : 0.33),
          wb = set(type >= 2 ? 0.60 : 0.33);
  const V one = set(1), full = set(255), half = set(1.5);
  std::uint8_t padIn[kMostLanes * 4] = {}, padOut[kMostLanes] = {};
  overRow(
      width,
      [&](int x, bool padded) {
        // A pixel's four bytes as one lane (the loads copy bytes, whatever their alignment).
        const auto packed = hn::LoadU(
            du, reinterpret_cast<const std::uint32_t*>(padded ? padIn : pixels + std::size_t(x) * 4));
        // Byte k of the pixel sits at bits 8k and up of its lane, so k = 0 is red. Without the
        // mask the higher channels would stay in the value.
        const auto channel = [&](int k) {
          const auto byte = hn::And(hn::ShiftRightSame(packed, 8 * k), hn::Set(du, 0xFFu));
          return hn::PromoteTo(D(), hn::BitCast(D32(), byte));
        };
        // Products and sums are separate operations here and in the other kernels. A fused
        // multiply-add rounds once instead of twice and could change a byte on targets that have
        // it.
        const V m = clampTo(
            hn::Add(hn::Add(hn::Mul(wr, channel(0)), hn::Mul(wg, channel(1))), hn::Mul(wb, channel(2))), 0,
            255);
        const V o = hn::Div(m, full), r = hn::Sub(one, o);
        // t reaches its ceiling of 255 at m = 170, and u below leaves its floor of 0 at m = 85.
        const V t = hn::Min(hn::Mul(half, m), full);
        const V u = clampTo(hn::Add(hn::Mul(half, hn::Sub(m, full)), full), 0, 255);
        const V rr = hn::Mul(r, r), oo = hn::Mul(o, o);
        storeBytes(padded ? padOut : grey + x,
                   hn::Add(hn::Mul(rr, t),
                           hn::Mul(hn::Sub(one, rr), hn::Add(hn::Mul(oo, u), hn::Mul(hn::Sub(one, oo), m)))));
      },
      [&](int x, int count) { std::memcpy(padIn, pixels + std::size_t(x) * 4, std::size_t(count) * 4); },
      [&](int x, int count) { std::memcpy(grey + x, padOut, std::size_t(count)); });
}

// Moves each grey away from its smoothed value h by a gain that grows with contrast. With h = 127,
// a mean difference of 15 and contrast 10: b = 0.4, c = 46, gain = 1.86, so a grey of 140 becomes
// 13 x 1.86 + 127 = 151.18, stored as 151.
void ContrastRowVectors(const std::uint8_t* grey, const float* smoothed, const std::int32_t* differences,
                        const std::int32_t* neighbours, int width, int contrast, std::uint8_t* out) {
  const hn::Rebind<float, D> df;
  const V zero = hn::Zero(D()), one = set(1), gainOf = set(double(contrast));
  std::uint8_t padGrey[kMostLanes] = {}, padOut[kMostLanes] = {};
  float padSmoothed[kMostLanes] = {};
  std::int32_t padDifferences[kMostLanes] = {}, padNeighbours[kMostLanes] = {};
  overRow(
      width,
      [&](int x, bool padded) {
        const V g = bytes(padded ? padGrey : grey + x);
        // The smoothed grey clamped to 0-255 and cut to a byte.
        const V h = hn::Trunc(
            clampTo(hn::PromoteTo(D(), hn::LoadU(df, padded ? padSmoothed : smoothed + x)), 0, 255));
        // The cap matters only for h = 255, where 128 / 127 would pass 1.
        const V a = hn::Min(hn::Div(hn::Abs(hn::Sub(h, set(127))), set(127)), one);
        const V count = hn::PromoteTo(D(), hn::LoadU(D32(), padded ? padNeighbours : neighbours + x));
        const V sum = hn::PromoteTo(D(), hn::LoadU(D32(), padded ? padDifferences : differences + x));
        // The division runs in every lane, also where count is 0; the select then drops that
        // quotient and takes a mean of 0.
        const V mean = hn::IfThenElse(hn::Eq(count, zero), zero, hn::Div(sum, count));
        // b stays within 0-1: four fifths come from the local differences, full at a mean of 30,
        // and one fifth from the distance of h to mid grey.
        const V b = hn::Div(hn::Add(hn::Mul(set(4), hn::Div(hn::Min(mean, set(30)), set(30))), a), set(5));
        // int(77 x int(100 - 100 b) / 100): the integer quotient of two small integers is the double
        // quotient's integer part.
        const V c = hn::Trunc(
            hn::Div(hn::Mul(set(77), hn::Trunc(hn::Sub(set(100), hn::Mul(set(100), b)))), set(100)));
        // c / 100 + b is 0.77 at b = 0 and 1 at b = 1. A contrast of 0 makes the gain 1, which
        // gives back the grey itself.
        const V gain = hn::Add(hn::Div(hn::Mul(gainOf, hn::Add(hn::Div(c, set(100)), b)), set(10)), one);
        const V level = hn::Trunc(clampTo(hn::Add(hn::Mul(hn::Sub(g, h), gain), h), 0, 255));
        // The level is already cut to an integer, so 250.9 counts as 250 and stays, while 251 and
        // above turn white.
        storeBytes(padded ? padOut : out + x, hn::IfThenElse(hn::Gt(level, set(250)), set(255), level));
      },
      [&](int x, int n) {
        std::memcpy(padGrey, grey + x, std::size_t(n));
        std::memcpy(padSmoothed, smoothed + x, std::size_t(n) * sizeof(float));
        std::memcpy(padDifferences, differences + x, std::size_t(n) * sizeof(std::int32_t));
        std::memcpy(padNeighbours, neighbours + x, std::size_t(n) * sizeof(std::int32_t));
      },
      [&](int x, int n) { std::memcpy(out + x, padOut, std::size_t(n)); });
}

void DodgeRowVectors(int type, std::uint8_t* flat, const std::uint8_t* base, const std::uint16_t* edges,
                     int width) {
  const hn::Rebind<std::uint16_t, D> d16;
  const V one = set(1);
  std::uint8_t padFlat[kMostLanes] = {}, padBase[kMostLanes] = {};
  std::uint16_t padEdges[kMostLanes] = {};
  overRow(
      width,
      [&](int x, bool padded) {
        // Both inputs are loaded before the store at the end of the body, which overwrites flat at
        // the same pixels.
        const V b = bytes(padded ? padBase : base + x);
        const V a = hn::Div(bytes(padded ? padFlat : flat + x), set(255));
        // 65025 is 255 x 255, the top of the edge scale, so w lies within 0-1. An edge value made
        // from strength 255 gives w = 0, one made from strength 0 gives w = 1.
        const V w =
            hn::Div(hn::PromoteTo(D(), hn::PromoteTo(D32(), hn::LoadU(d16, padded ? padEdges : edges + x))),
                    set(65025));
        // The quotient below is 1 where a is at least open and 0 where a is at most half of open.
        // In between, a = 0.25 with open = 0.4 gives 0.1 / 0.4 = 0.25.
        const V open = hn::Sub(one, w);
        // Where w is 1 the quotient is not taken.
        const V dodged = hn::Min(hn::Div(clampTo(hn::Sub(hn::Mul(set(2), a), open), 0, 1), open), one);
        // The test on the base grey comes first: below 30 the result is 0.2, a level of 51, even
        // where w is 1.
        const V v = hn::IfThenElse(hn::Lt(b, set(30)), set(0.2), hn::IfThenElse(hn::Eq(w, one), one, dodged));
        V level = clampTo(hn::Trunc(hn::Mul(set(255), v)), 0, 255);
        // The second select overrides the first, so a base grey up to 49 is kept whatever its
        // dodged level. That also replaces the 51 given to greys below 30.
        if (type == 1) {
          level = hn::IfThenElse(hn::Ge(level, set(241)), set(255), hn::Zero(D()));
          level = hn::IfThenElse(hn::Le(b, set(49)), b, level);
        }
        storeBytes(padded ? padFlat : flat + x, level);
      },
      [&](int x, int n) {
        std::memcpy(padFlat, flat + x, std::size_t(n));
        std::memcpy(padBase, base + x, std::size_t(n));
        std::memcpy(padEdges, edges + x, std::size_t(n) * sizeof(std::uint16_t));
      },
      [&](int x, int n) { std::memcpy(flat + x, padFlat, std::size_t(n)); });
}

void FlattenRowVectors(const std::uint8_t* base, const std::int16_t* means, const std::int16_t* near,
                       const std::int16_t* nearSum, int windowRows, int width, std::uint8_t* flat,
                       std::uint16_t* edges) {
  const hn::Rebind<std::int16_t, D> d16;
  const hn::Rebind<std::uint16_t, D> du16;
  const auto shorts = [&](const std::int16_t* p) {
    return hn::PromoteTo(D(), hn::PromoteTo(D32(), hn::LoadU(d16, p)));
  };
  std::uint8_t padBase[kMostLanes] = {}, padFlat[kMostLanes] = {};
  std::int16_t padMeans[kMostLanes] = {}, padNear[kMostLanes] = {}, padNearSum[kMostLanes] = {};
  std::uint16_t padEdges[kMostLanes] = {};
  overRow(
      width,
      [&](int x, bool padded) {
        // The pixels of each window: the rows times the columns inside the image.
        const auto column = hn::Iota(D32(), x);
        // x is the true column even when the body works on the padding, so windows at the right
        // edge are counted properly. With 7 rows in a wide image, x = 0 spans columns 0-3 and has
        // 28 pixels; an inner pixel has 49.
        const auto first = hn::Max(hn::Sub(column, hn::Set(D32(), 3)), hn::Zero(D32()));
        const auto last = hn::Min(hn::Add(column, hn::Set(D32(), 3)), hn::Set(D32(), width - 1));
        const V pixels = hn::PromoteTo(
            D(), hn::Mul(hn::Add(hn::Sub(last, first), hn::Set(D32(), 1)), hn::Set(D32(), windowRows)));
        const V g = bytes(padded ? padBase : base + x);
        const V m = shorts(padded ? padMeans : means + x);
        const V n = shorts(padded ? padNear : near + x);
        // Where most of the window is near its mean the pixel takes the mean of those greys.
        const auto mostNear = hn::Gt(n, hn::Mul(set(0.6), pixels));
        // A lane with n = 0 divides by zero, but 0 never exceeds 0.6 of the window, so mostNear is
        // false there and the quotient is dropped. In a window of 49 the limit is 29.4, so 30 near
        // greys are needed.
        const V nearMean = hn::Trunc(hn::Div(shorts(padded ? padNearSum : nearSum + x), n));
        const V strength =
            hn::IfThenElse(mostNear, nearMean, clampTo(hn::Sub(hn::Mul(set(2), g), m), 0, 255));
        storeBytes(padded ? padFlat : flat + x, hn::IfThenElse(mostNear, nearMean, g));
        // strength is a whole number within 0-255, so the product is exact and at most 65025,
        // which fits 16 bits. Grey 100 with mean 130 gives strength 70 and an edge value of 185 x
        // 255 = 47175.
        const auto edge = hn::DemoteTo(D32(), hn::Mul(hn::Sub(set(255), strength), set(255)));
        hn::StoreU(hn::DemoteTo(du16, edge), du16, padded ? padEdges : edges + x);
      },
      [&](int x, int count) {
        const std::size_t n = std::size_t(count);
        std::memcpy(padBase, base + x, n);
        std::memcpy(padMeans, means + x, n * sizeof(std::int16_t));
        std::memcpy(padNear, near + x, n * sizeof(std::int16_t));
        std::memcpy(padNearSum, nearSum + x, n * sizeof(std::int16_t));
      },
      [&](int x, int count) {
        std::memcpy(flat + x, padFlat, std::size_t(count));
        std::memcpy(edges + x, padEdges, std::size_t(count) * sizeof(std::uint16_t));
      });
}

void FinishRowVectors(bool cartoon, std::uint8_t* pixels, const std::uint8_t* grey, bool binary, int width) {
  const hn::Rebind<std::uint32_t, D> du;
  const V zero = hn::Zero(D()), full = set(255);
  std::uint8_t padPixels[kMostLanes * 4] = {}, padGrey[kMostLanes] = {};
  overRow(
      width,
      [&](int x, bool padded) {
        // The result is stored where the pixel was loaded, so the real row or the padding is
        // changed in place; the channels are taken from packed, read before that store.
        std::uint8_t* at = padded ? padPixels : pixels + std::size_t(x) * 4;
        // A pixel's four bytes as one lane (the loads and stores copy bytes, whatever their alignment).
        std::uint32_t* packedAt = reinterpret_cast<std::uint32_t*>(at);
        const auto packed = hn::LoadU(du, packedAt);
        const auto channel = [&](int k) {
          return hn::PromoteTo(
              D(), hn::BitCast(D32(), hn::And(hn::ShiftRightSame(packed, 8 * k), hn::Set(du, 0xFFu))));
        };
        V o = bytes(padded ? padGrey : grey + x);
        if (binary) o = hn::IfThenElse(hn::Eq(o, full), full, zero);
        const V alpha = channel(3);
        V rgb[3] = {o, o, o};
        if (cartoon) {
          // The source's hue at the cartoon's grey.
          const V c[3] = {channel(0), channel(1), channel(2)};
          // The brightest channel lands on the grey and the others keep their ratio to it: (200,
          // 100, 50) at grey 150 becomes (150, 75, 37). A black pixel has m = 0 and takes the grey
          // in all three channels instead.
          const V m = hn::Max(hn::Max(c[0], c[1]), c[2]);
          for (int k = 0; k < 3; ++k)
            rgb[k] = hn::IfThenElse(hn::Eq(m, zero), o, hn::Trunc(hn::Div(hn::Mul(c[k], o), m)));
        } else {
          // A grey of 195 becomes 165, and greys of 85 and below end at 0.
          rgb[0] = rgb[1] = rgb[2] =
              hn::Max(zero, hn::Trunc(hn::Add(hn::Mul(hn::Sub(o, full), set(1.5)), full)));
        }
        // Premultiplied: no channel above the pixel's alpha.
        auto out = hn::ShiftLeft<24>(hn::BitCast(du, hn::DemoteTo(D32(), alpha)));
        // Each level is within 0-255 before its shift, so the Or never mixes two channels. A level
        // of 165 in a pixel of alpha 128 is stored as 128.
        for (int k = 0; k < 3; ++k) {
          const V level = hn::Min(clampTo(rgb[k], 0, 255), alpha);
          out = hn::Or(out, hn::ShiftLeftSame(hn::BitCast(du, hn::DemoteTo(D32(), level)), 8 * k));
        }
        hn::StoreU(out, du, packedAt);
      },
      [&](int x, int count) {
        std::memcpy(padPixels, pixels + std::size_t(x) * 4, std::size_t(count) * 4);
        std::memcpy(padGrey, grey + x, std::size_t(count));
      },
      [&](int x, int count) { std::memcpy(pixels + std::size_t(x) * 4, padPixels, std::size_t(count) * 4); });
}

}  // namespace
}  // namespace plovik::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace plovik {

// Each export builds the table of a kernel's per-target versions that HWY_DYNAMIC_DISPATCH below
// reads, so a new kernel needs its own line here.
HWY_EXPORT(ToneRowVectors);
HWY_EXPORT(ContrastRowVectors);
HWY_EXPORT(DodgeRowVectors);
HWY_EXPORT(FinishRowVectors);
HWY_EXPORT(FlattenRowVectors);

void toneRow(const std::uint8_t* pixels, int width, int type, std::uint8_t* grey) {
  HWY_DYNAMIC_DISPATCH(ToneRowVectors)(pixels, width, type, grey);
}

void contrastRow(const std::uint8_t* grey, const float* smoothed, const std::int32_t* differences,
                 const std::int32_t* neighbours, int width, int contrast, std::uint8_t* out) {
  HWY_DYNAMIC_DISPATCH(ContrastRowVectors)(grey, smoothed, differences, neighbours, width, contrast, out);
}

void dodgeRow(int type, std::uint8_t* flat, const std::uint8_t* base, const std::uint16_t* edges, int width) {
  HWY_DYNAMIC_DISPATCH(DodgeRowVectors)(type, flat, base, edges, width);
}

void flattenRow(const std::uint8_t* base, const std::int16_t* means, const std::int16_t* near,
                const std::int16_t* nearSum, int windowRows, int width, std::uint8_t* flat,
                std::uint16_t* edges) {
  HWY_DYNAMIC_DISPATCH(FlattenRowVectors)(base, means, near, nearSum, windowRows, width, flat, edges);
}

void finishRow(bool cartoon, std::uint8_t* pixels, const std::uint8_t* grey, bool binary, int width) {
  HWY_DYNAMIC_DISPATCH(FinishRowVectors)(cartoon, pixels, grey, binary, width);
}

}  // namespace plovik
#endif
