/*
 * Counts and sums, for each pixel of a row, the greys of its window that lie close to a given
 * mean. The vector kernel keeps one pixel per 16-bit lane and visits the window position by
 * position, so neighbouring pixels advance together. Pixels whose window the left or right edge
 * cuts, and those left over after the last whole vector, go through the one-pixel scan countOne,
 * which applies the same test. The caller cuts the rows: y0 to y1 must lie inside the plane.
 */
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "engine/effects/SketchWindow.cpp"
#include "engine/effects/SketchWindow.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "hwy/foreach_target.h"  // IWYU pragma: keep
#include "hwy/highway.h"

HWY_BEFORE_NAMESPACE();
namespace plovik::HWY_NAMESPACE {
namespace {

namespace hn = hwy::HWY_NAMESPACE;

constexpr int kReach = 3;  // the window's half width

// The scan of the columns [x0, x1] around one pixel, for the pixels whose window the image's edge cuts.
void countOne(const std::uint8_t* grey, std::size_t width, int y0, int y1, int x0, int x1, int mean,
              int tolerance, std::int16_t& near, std::int16_t& nearSum) {
  int count = 0, sum = 0;
  for (int j = y0; j <= y1; ++j) {
    const std::uint8_t* row = grey + std::size_t(j) * width;
    for (int i = x0; i <= x1; ++i) {
      const int v = row[i];
      const bool within = std::abs(v - mean) <= tolerance;
      count += within;
      sum += within ? v : 0;
    }
  }
  near = std::int16_t(count);
  nearSum = std::int16_t(sum);
}

void CountNearMeanVectors(const std::uint8_t* grey, int width, int y0, int y1, const std::int16_t* means,
                          int tolerance, std::int16_t* near, std::int16_t* nearSum) {
  // 16-bit lanes are wide enough: a window of 49 pixels sums to at most 49 x 255 = 12495.
  const hn::ScalableTag<std::int16_t> d;
  const hn::Rebind<std::uint8_t, decltype(d)> bytes;
  const int lanes = int(hn::Lanes(d));
  const std::size_t stride = std::size_t(width);
  const auto scalar = [&](int x) {
    countOne(grey, stride, y0, y1, std::max(0, x - kReach), std::min(width - 1, x + kReach), means[x],
             tolerance, near[x], nearSum[x]);
  };
  // Whole windows from column kReach to the last pixel kReach from the right edge.
  const int last = width - 1 - kReach;
  int x = 0;
  for (; x < std::min(kReach, width); ++x) scalar(x);
  // Beyond 0-255 a tolerance takes every grey or none.
  const auto limit = hn::Set(d, std::int16_t(std::clamp(tolerance, -1, 255)));
  const auto one = hn::Set(d, std::int16_t(1));
  // The last lane must still have a whole window, which also keeps the loads inside the row. With
  // width 20 and 8 lanes, last is 16: one vector covers 3-10, and the next would reach 18, so
  // 11-19 are scanned singly.
  for (; x + lanes - 1 <= last; x += lanes) {
    const auto mean = hn::LoadU(d, means + x);
    auto count = hn::Zero(d), sum = hn::Zero(d);
    for (int j = y0; j <= y1; ++j) {
      // Starts at the window's left column; adding i then shifts all lanes one column to the
      // right.
      const std::uint8_t* row = grey + std::size_t(j) * stride + std::size_t(x - kReach);
      for (int i = 0; i <= 2 * kReach; ++i) {
        const auto v = hn::PromoteTo(d, hn::LoadU(bytes, row + i));
        const auto beyond = hn::Gt(hn::Abs(hn::Sub(v, mean)), limit);
        count = hn::Add(count, hn::IfThenZeroElse(beyond, one));
        sum = hn::Add(sum, hn::IfThenZeroElse(beyond, v));
      }
    }
    hn::StoreU(count, d, near + x);
    hn::StoreU(sum, d, nearSum + x);
  }
  for (; x < width; ++x) scalar(x);
}

}  // namespace
}  // namespace plovik::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace plovik {

HWY_EXPORT(CountNearMeanVectors);

void countNearMean(const std::uint8_t* grey, int width, int y0, int y1, const std::int16_t* means,
                   int tolerance, std::int16_t* near, std::int16_t* nearSum) {
  HWY_DYNAMIC_DISPATCH(CountNearMeanVectors)(grey, width, y0, y1, means, tolerance, near, nearSum);
}

}  // namespace plovik
#endif
