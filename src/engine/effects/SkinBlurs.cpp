// The skin smoothing's box blurs on vectors (see SkinBlurs.h). A row pass keeps the row's running sums
// as a prefix of sums, so that each window's sum is a difference of two of them and the outputs along
// the row go a vector at a time. A column pass runs down a strip of adjacent columns with a sum for
// each, updated a vector at a time as the window moves down; the strips are cut into bands of rows, each
// starting from the sums of its first window, so that a narrow picture still gives every thread work.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "engine/effects/SkinBlurs.cpp"
#include "engine/effects/SkinBlurs.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "hwy/foreach_target.h"  // IWYU pragma: keep
#include "hwy/highway.h"

// Once, though foreach_target includes this file again for every target.
#ifndef PLOVIK_SKIN_BLURS_ONCE
#define PLOVIK_SKIN_BLURS_ONCE
namespace plovik {
namespace {

// Values of adjacent columns a column pass runs down together: the sums of a strip stay in the first
// level of cache, and the lines of a strip are a few whole cache lines.
constexpr int kStripValues = 256;

// A part of a column pass: `values` adjacent columns (at most kStripValues) of rows of rowValues, from
// row `from` to before row `to`.
struct Strip {
  std::ptrdiff_t rowValues = 0;
  int values = 0, from = 0, to = 0;
};

struct Line {
  int length = 0;  // pixels
  int radius = 0;  // already within 0 ... length - 1
  int window(int k) const { return std::min(length - 1, k + radius) - std::max(0, k - radius) + 1; }
};

}  // namespace
}  // namespace plovik
#endif

HWY_BEFORE_NAMESPACE();
namespace plovik::HWY_NAMESPACE {
namespace {

namespace hn = hwy::HWY_NAMESPACE;
using DF = hn::ScalableTag<float>;
using VF = hn::Vec<DF>;

VF loadLevels(DF df, const std::uint8_t* p) {
  const hn::Rebind<std::int32_t, DF> di;
  const hn::Rebind<std::uint8_t, DF> d8;
  return hn::ConvertTo(df, hn::PromoteTo(di, hn::LoadU(d8, p)));
}
VF loadLevels(DF df, const std::int32_t* p) {
  const hn::Rebind<std::int32_t, DF> di;
  return hn::ConvertTo(df, hn::LoadU(di, p));
}
// The quotient truncated toward zero, as a static_cast of the double quotient gives it.
void storeLevels(DF df, VF quotient, std::uint8_t* p) {
  const hn::Rebind<std::int32_t, DF> di;
  const hn::Rebind<std::uint8_t, DF> d8;
  hn::StoreU(hn::DemoteTo(d8, hn::ConvertTo(di, quotient)), d8, p);
}
void storeLevels(DF df, VF quotient, std::int32_t* p) {
  const hn::Rebind<std::int32_t, DF> di;
  hn::StoreU(hn::ConvertTo(di, quotient), di, p);
}

// The sums of the row's first k pixels into prefix + k x Channels, for k = 0 ... n.
template <int Channels, typename T>
void rowPrefix(const T* in, int n, float* prefix) {
  std::fill_n(prefix, Channels, 0.0f);
#if HWY_TARGET != HWY_SCALAR
  if constexpr (Channels == 4) {
    // A pixel's four sums at once.
    const hn::FixedTag<float, 4> d4;
    const hn::Rebind<std::int32_t, decltype(d4)> di4;
    const hn::Rebind<std::uint8_t, decltype(d4)> d84;
    auto sums = hn::Zero(d4);
    for (int k = 0; k < n; ++k) {
      sums = hn::Add(sums, hn::ConvertTo(d4, hn::PromoteTo(di4, hn::LoadU(d84, in + k * 4))));
      hn::StoreU(sums, d4, prefix + (k + 1) * 4);
    }
    return;
  }
#endif
  for (int k = 0; k < n; ++k) {
    for (int c = 0; c < Channels; ++c)
      prefix[(k + 1) * Channels + c] = prefix[k * Channels + c] + float(in[k * Channels + c]);
  }
}

// One row of `Channels` values a pixel, all blurred; prefix holds (length + 1) x Channels floats.
template <int Channels, typename T>
void boxRow(const T* in, T* out, const Line& line, float* prefix) {
  const int n = line.length, r = line.radius;
  rowPrefix<Channels>(in, n, prefix);
  const auto one = [&](int k, int c) {
    const int first = std::max(0, k - r), last = std::min(n - 1, k + r);
    out[k * Channels + c] =
        static_cast<T>((prefix[(last + 1) * Channels + c] - prefix[first * Channels + c]) / float(line.window(k)));
  };
  const auto scalar = [&](int from, int to) {
    for (int e = from; e < to; ++e) one(e / Channels, e % Channels);
  };
  // Pixels r ... n - 1 - r see the whole window of 2r + 1.
  const int interiorFrom = r * Channels, interiorTo = std::max(interiorFrom, (n - r) * Channels);
  scalar(0, std::min(interiorFrom, n * Channels));
  const DF df;
  const int lanes = int(hn::Lanes(df));
  const VF count = hn::Set(df, float(2 * r + 1));
  const int ahead = (r + 1) * Channels, behind = r * Channels;
  int e = interiorFrom;
  for (; e + lanes <= interiorTo; e += lanes) {
    const VF sum = hn::Sub(hn::LoadU(df, prefix + (e + ahead)), hn::LoadU(df, prefix + (e - behind)));
    storeLevels(df, hn::Div(sum, count), out + e);
  }
  scalar(e, interiorTo);
  scalar(std::max(interiorTo, interiorFrom), n * Channels);
}

void BoxRowBytes(const std::uint8_t* in, std::uint8_t* out, const Line& line, float* prefix) {
  boxRow<4>(in, out, line, prefix);
}
void BoxRowInts(const std::int32_t* in, std::int32_t* out, const Line& line, float* prefix) {
  boxRow<1>(in, out, line, prefix);
}

// The rows of a strip, the line running down each of its columns.
template <typename T>
void boxStrip(const T* in, T* out, const Strip& strip, const Line& line) {
  const DF df;
  const int lanes = int(hn::Lanes(df));
  const int values = strip.values, vectorValues = values / lanes * lanes;
  HWY_ALIGN float sums[kStripValues];
  std::fill_n(sums, values, 0.0f);
  const auto add = [&](int row, bool entering) {
    const T* p = in + row * strip.rowValues;
    int i = 0;
    if (entering) {
      for (; i < vectorValues; i += lanes)
        hn::Store(hn::Add(hn::Load(df, sums + i), loadLevels(df, p + i)), df, sums + i);
      for (; i < values; ++i) sums[i] += float(p[i]);
    } else {
      for (; i < vectorValues; i += lanes)
        hn::Store(hn::Sub(hn::Load(df, sums + i), loadLevels(df, p + i)), df, sums + i);
      for (; i < values; ++i) sums[i] -= float(p[i]);
    }
  };
  const int n = line.length, r = line.radius;
  // The window of the first row: whole numbers, so the same sums as a sweep from the top would hold.
  for (int j = std::max(0, strip.from - r); j <= std::min(n - 1, strip.from + r); ++j) add(j, true);
  for (int k = strip.from; k < strip.to; ++k) {
    const float window = float(line.window(k));
    const VF count = hn::Set(df, window);
    T* o = out + k * strip.rowValues;
    int i = 0;
    for (; i < vectorValues; i += lanes) storeLevels(df, hn::Div(hn::Load(df, sums + i), count), o + i);
    for (; i < values; ++i) o[i] = static_cast<T>(sums[i] / window);
    if (k + r + 1 < n) add(k + r + 1, true);
    if (k - r >= 0) add(k - r, false);
  }
}

void BoxStripBytes(const std::uint8_t* in, std::uint8_t* out, const Strip& strip, const Line& line) {
  boxStrip(in, out, strip, line);
}
void BoxStripInts(const std::int32_t* in, std::int32_t* out, const Strip& strip, const Line& line) {
  boxStrip(in, out, strip, line);
}

}  // namespace
}  // namespace plovik::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
#include "engine/ParallelRows.h"

namespace plovik {

namespace {

HWY_EXPORT(BoxRowBytes);
HWY_EXPORT(BoxRowInts);
HWY_EXPORT(BoxStripBytes);
HWY_EXPORT(BoxStripInts);

void boxRow(const std::uint8_t* in, std::uint8_t* out, const Line& line, float* prefix) {
  HWY_DYNAMIC_DISPATCH(BoxRowBytes)(in, out, line, prefix);
}
void boxRow(const std::int32_t* in, std::int32_t* out, const Line& line, float* prefix) {
  HWY_DYNAMIC_DISPATCH(BoxRowInts)(in, out, line, prefix);
}
void boxStrip(const std::uint8_t* in, std::uint8_t* out, const Strip& strip, const Line& line) {
  HWY_DYNAMIC_DISPATCH(BoxStripBytes)(in, out, strip, line);
}
void boxStrip(const std::int32_t* in, std::int32_t* out, const Strip& strip, const Line& line) {
  HWY_DYNAMIC_DISPATCH(BoxStripInts)(in, out, strip, line);
}

Line lineOf(int length, int radius) { return {length, std::clamp(radius, 0, length - 1)}; }

template <int Channels, typename T>
bool rowsPass(const T* in, T* out, int width, int height, int radius, const StopTest& stop) {
  if (in == nullptr || out == nullptr || width <= 0 || height <= 0) return true;
  const Line line = lineOf(width, radius);
  const std::ptrdiff_t rowValues = std::ptrdiff_t(width) * Channels;
  return parallel_rows(
      height,
      [&](int y) {
        // A few tens of kilobytes for a row: from the thread's own free list, not the system.
        const std::unique_ptr<float[]> prefix(new float[std::size_t(rowValues) + Channels]);
        boxRow(in + y * rowValues, out + y * rowValues, line, prefix.get());
      },
      stop);
}

template <int Channels, typename T>
bool columnsPass(const T* in, T* out, int width, int height, int radius, const StopTest& stop) {
  if (in == nullptr || out == nullptr || width <= 0 || height <= 0) return true;
  const Line line = lineOf(height, radius);
  const int rowValues = width * Channels;
  const int strips = (rowValues + kStripValues - 1) / kStripValues;
  // A band's first window costs 2r + 1 rows of reads: bands of many windows keep that small.
  const int bandRows = std::max(64, 16 * (2 * line.radius + 1));
  const int bands = (height + bandRows - 1) / bandRows;
  return parallel_rows(
      strips * bands,
      [&](int part) {
        const int first = part / bands * kStripValues, from = part % bands * bandRows;
        const Strip strip{rowValues, std::min(kStripValues, rowValues - first), from,
                          std::min(height, from + bandRows)};
        boxStrip(in + first, out + first, strip, line);
      },
      stop);
}

}  // namespace

bool skinBlursFit(int width, int height) {
  return width > 0 && height > 0 && width <= kLongestSkinBlurLine && height <= kLongestSkinBlurLine;
}

void threeColourBoxBlurs(const std::uint8_t* source, std::uint8_t* work, std::uint8_t* result, int width,
                         int height, int radius) {
  const std::uint8_t* from = source;
  for (int blur = 0; blur < 3; ++blur) {
    rowsPass<4>(from, work, width, height, radius, {});
    columnsPass<4>(work, result, width, height, radius, {});
    from = result;
  }
}

bool weightRowsBlur(const std::int32_t* in, std::int32_t* out, int width, int height, int radius,
                    const StopTest& stop) {
  return rowsPass<1>(in, out, width, height, radius, stop);
}

bool weightColumnsBlur(const std::int32_t* in, std::int32_t* out, int width, int height, int radius,
                       const StopTest& stop) {
  return columnsPass<1>(in, out, width, height, radius, stop);
}

}  // namespace plovik
#endif
