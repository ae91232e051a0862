#include "engine/effects/SketchEdgeBlur.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "engine/ParallelRows.h"
#include "engine/effects/WeightedBlurLines.h"

namespace plovik {
namespace {

constexpr int kEdgeLanes = kWeightedBlurLanesOf<std::uint16_t>;

// Blurs `lines` (at most kEdgeLanes) lines of n elements: element k of line i at
// from[k x fromAlong + i x fromAcross], its result to to[k x toAlong + i x toAcross]. The lines are laid
// side by side in a block of their own, and the block's unused lanes are zeros never laid back. Returns
// false when the block could not be had.
bool blurThroughBlock(const std::uint16_t* from, std::ptrdiff_t fromAlong, std::ptrdiff_t fromAcross,
                      std::uint16_t* to, std::ptrdiff_t toAlong, std::ptrdiff_t toAcross, int n, int lines,
                      int radius, const LineWeights& weights) {
  const std::size_t size = std::size_t(n) * kEdgeLanes;
  const std::unique_ptr<std::uint16_t[]> block(new (std::nothrow) std::uint16_t[size * 2]);
  if (!block) return false;
  std::uint16_t* across = block.get();
  std::uint16_t* blurred = across + size;
  if (lines < kEdgeLanes) std::memset(across, 0, size * sizeof(std::uint16_t));
  for (int k = 0; k < n; ++k)
    for (int i = 0; i < lines; ++i)
      across[std::size_t(k) * kEdgeLanes + std::size_t(i)] = from[k * fromAlong + i * fromAcross];
  weightedBlurBlock(WeightedBlurBlockOf<std::uint16_t>{across, kEdgeLanes, blurred, kEdgeLanes, n, radius,
                                                       weights.weights.data(), weights.inverses.data()});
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
  const LineWeights rowWeights = weightedLineWeights(r, width);
  const bool rows = parallel_rows((height + kEdgeLanes - 1) / kEdgeLanes,
                                  [&](int block) {
                                    const int y0 = block * kEdgeLanes;
                                    if (!blurThroughBlock(plane + y0 * w, 1, w, scratch + y0 * w, 1, w, width,
                                                          std::min(kEdgeLanes, height - y0), r, rowWeights))
                                      failed = true;
                                  },
                                  stopped);
  if (!rows) return false;
  // The columns straight from the scratch, a vector block of adjacent ones at a time; the last
  // block, narrower than a vector block, through a block of its own so that no read passes the plane.
  const LineWeights columnWeights = weightedLineWeights(r, height);
  const bool columns = parallel_rows(
      (width + kEdgeLanes - 1) / kEdgeLanes,
      [&](int block) {
        const int x0 = block * kEdgeLanes, columns = std::min(kEdgeLanes, width - x0);
        if (columns == kEdgeLanes) {
          weightedBlurBlock(WeightedBlurBlockOf<std::uint16_t>{scratch + x0, w, plane + x0, w, height, r,
                                                               columnWeights.weights.data(),
                                                               columnWeights.inverses.data()});
        } else {
          if (!blurThroughBlock(scratch + x0, w, 1, plane + x0, w, 1, height, columns, r, columnWeights))
            failed = true;
        }
      },
      stopped);
  return columns && !failed;
}

}  // namespace plovik
