#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "engine/effects/SketchEdgeBlur.cpp"
#include "engine/effects/SketchEdgeBlur.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "hwy/foreach_target.h"  // IWYU pragma: keep
#include "hwy/highway.h"

// The lines of a block: a multiple of every target's count of doubles in a vector.
#ifndef PLOVIK_SKETCH_EDGE_LINES
#define PLOVIK_SKETCH_EDGE_LINES
namespace plovik {
namespace {

constexpr int kEdgeLanes = 32;

// kEdgeLanes side-by-side lines: element k of line i at in[k x inAlong + i], its result to
// out[k x outAlong + i]; weights[k] the weights used at k.
struct EdgeLines {
  const std::uint16_t* in = nullptr;
  std::ptrdiff_t inAlong = 0;
  std::uint16_t* out = nullptr;
  std::ptrdiff_t outAlong = 0;
  int length = 0;
  int radius = 1;
  const double* weights = nullptr;
};

}  // namespace
}  // namespace plovik
#endif

HWY_BEFORE_NAMESPACE();
namespace plovik::HWY_NAMESPACE {
namespace {

namespace hn = hwy::HWY_NAMESPACE;

void BlurEdgeLinesVectors(const EdgeLines& block) {
  const hn::ScalableTag<double> d;
  const hn::Rebind<std::int32_t, decltype(d)> d32;
  const hn::Rebind<std::uint16_t, decltype(d)> d16;
  using V = hn::Vec<decltype(d)>;
  const int n = block.length, r = block.radius;
  const V radius = hn::Set(d, double(r)), radius2 = hn::Set(d, double(r) * r);
  const V nearRadius = hn::Set(d, double(r - 1)), nearRadius2 = hn::Set(d, double(r - 1) * (r - 1));
  const V two = hn::Set(d, 2.0);
  for (std::size_t lane = 0; lane < std::size_t(kEdgeLanes); lane += hn::Lanes(d)) {
    const std::uint16_t* in = block.in + lane;
    const auto at = [&](int k) {
      return hn::PromoteTo(d, hn::PromoteTo(d32, hn::LoadU(d16, in + std::ptrdiff_t(k) * block.inAlong)));
    };
    // The left half, x - r ... x, with e = j - x + r (weight e^2 + 1); at x = 0 only the first element.
    V p = at(0);
    V left0 = p, left1 = hn::Mul(radius, p), left2 = hn::Mul(radius2, p);
    // The right half, x + 1 ... x + r, with f = x + r - j (weight f^2 + 1).
    V right0 = hn::Zero(d), right1 = hn::Zero(d), right2 = hn::Zero(d);
    for (int j = 1; j <= std::min(r, n - 1); ++j) {
      const V q = at(j);
      const V f = hn::Set(d, double(r - j));
      right0 = hn::Add(right0, q);
      right1 = hn::Add(right1, hn::Mul(f, q));
      right2 = hn::Add(right2, hn::Mul(hn::Mul(f, f), q));
    }
    std::uint16_t* out = block.out + lane;
    for (int x = 0;; ++x) {
      // The centre weighs r^2, one less than e = r gives it.
      const V sum = hn::Sub(hn::Add(hn::Add(left2, left0), hn::Add(right2, right0)), p);
      const V level = hn::Trunc(hn::Div(sum, hn::Set(d, block.weights[x])));
      hn::StoreU(hn::DemoteTo(d16, hn::DemoteTo(d32, level)), d16, out + std::ptrdiff_t(x) * block.outAlong);
      if (x + 1 == n) break;
      if (x - r >= 0) left0 = hn::Sub(left0, at(x - r));
      // Every e of the left half drops by one, every f of the right half grows by one.
      left2 = hn::Add(hn::Sub(left2, hn::Mul(two, left1)), left0);
      left1 = hn::Sub(left1, left0);
      p = at(x + 1);
      left0 = hn::Add(left0, p);
      left1 = hn::Add(left1, hn::Mul(radius, p));
      left2 = hn::Add(left2, hn::Mul(radius2, p));
      right0 = hn::Sub(right0, p);
      right1 = hn::Sub(right1, hn::Mul(nearRadius, p));
      right2 = hn::Sub(right2, hn::Mul(nearRadius2, p));
      right2 = hn::Add(hn::Add(right2, hn::Mul(two, right1)), right0);
      right1 = hn::Add(right1, right0);
      if (x + r + 1 < n) right0 = hn::Add(right0, at(x + r + 1));
    }
  }
}

}  // namespace
}  // namespace plovik::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
#include "engine/ParallelRows.h"

namespace plovik {
namespace {

HWY_EXPORT(BlurEdgeLinesVectors);

void blurEdgeLines(const EdgeLines& block) { HWY_DYNAMIC_DISPATCH(BlurEdgeLinesVectors)(block); }

// The weights used at each position of a line of n elements: the kernel's weights inside the window.
std::vector<double> lineWeights(int radius, int n) {
  std::vector<std::int64_t> cumulative(std::size_t(radius) + 1);
  std::int64_t total = 0;
  for (int m = 0; m <= radius; ++m) {
    total += std::int64_t(radius - m) * (radius - m) + 1;
    cumulative[std::size_t(m)] = total;
  }
  std::vector<double> weights(static_cast<std::size_t>(n));
  for (int x = 0; x < n; ++x) {
    const int left = x - std::max(0, x - radius), right = std::min(n - 1, x + radius) - x;
    weights[std::size_t(x)] =
        double(cumulative[std::size_t(left)] + cumulative[std::size_t(right)] - cumulative[0] - 1);
  }
  return weights;
}

// Blurs `lines` (at most kEdgeLanes) lines of n elements: element k of line i at
// from[k x fromAlong + i x fromAcross], its result to to[k x toAlong + i x toAcross]. The lines are laid
// side by side in a block of their own, and the block's unused lanes are zeros never laid back. Returns
// false when the block could not be had.
bool blurThroughBlock(const std::uint16_t* from, std::ptrdiff_t fromAlong, std::ptrdiff_t fromAcross,
                      std::uint16_t* to, std::ptrdiff_t toAlong, std::ptrdiff_t toAcross, int n, int lines,
                      int radius, const double* weights) {
  const std::size_t size = std::size_t(n) * kEdgeLanes;
  const std::unique_ptr<std::uint16_t[]> block(new (std::nothrow) std::uint16_t[size * 2]);
  if (!block) return false;
  std::uint16_t* across = block.get();
  std::uint16_t* blurred = across + size;
  if (lines < kEdgeLanes) std::memset(across, 0, size * sizeof(std::uint16_t));
  for (int k = 0; k < n; ++k)
    for (int i = 0; i < lines; ++i)
      across[std::size_t(k) * kEdgeLanes + std::size_t(i)] = from[k * fromAlong + i * fromAcross];
  blurEdgeLines({across, kEdgeLanes, blurred, kEdgeLanes, n, radius, weights});
  for (int k = 0; k < n; ++k)
    for (int i = 0; i < lines; ++i)
      to[k * toAlong + i * toAcross] = blurred[std::size_t(k) * kEdgeLanes + std::size_t(i)];
  return true;
}

}  // namespace

bool blurEdgePlane(std::uint16_t* plane, std::uint16_t* scratch, int width, int height, int radius,
                   const StopTest& stop) {
  if (plane == nullptr || scratch == nullptr || width <= 0 || height <= 0) return true;
  const int r = std::max(radius, 1);
  const std::ptrdiff_t w = width;
  // A block that cannot be had ends the blur as a stop does.
  std::atomic<bool> failed{false};
  const StopTest stopped = [&] { return failed.load() || (stop && stop()); };
  // The rows, a block of them laid side by side at a time.
  const std::vector<double> rowWeights = lineWeights(r, width);
  const bool rows =
      parallel_rows((height + kEdgeLanes - 1) / kEdgeLanes,
                    [&](int block) {
                      const int y0 = block * kEdgeLanes;
                      if (!blurThroughBlock(plane + y0 * w, 1, w, scratch + y0 * w, 1, w, width,
                                            std::min(kEdgeLanes, height - y0), r, rowWeights.data()))
                        failed = true;
                    },
                    stopped);
  if (!rows) return false;
  // The columns straight from the scratch, a vector block of adjacent ones at a time; the last
  // block, narrower than a vector block, through a block of its own so that no read passes the plane.
  const std::vector<double> columnWeights = lineWeights(r, height);
  const bool columns =
      parallel_rows((width + kEdgeLanes - 1) / kEdgeLanes,
                    [&](int block) {
                      const int x0 = block * kEdgeLanes, columns = std::min(kEdgeLanes, width - x0);
                      if (columns == kEdgeLanes) {
                        blurEdgeLines({scratch + x0, w, plane + x0, w, height, r, columnWeights.data()});
                      } else {
                        if (!blurThroughBlock(scratch + x0, w, 1, plane + x0, w, 1, height, columns, r,
                                              columnWeights.data()))
                          failed = true;
                      }
                    },
                    stopped);
  return columns && !failed;
}

}  // namespace plovik
#endif
