#include "engine/effects/SketchSmoothing.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <new>
#include <type_traits>
#include <vector>

#include "engine/ParallelRows.h"
#include "engine/effects/GlobalSmoothing.h"

namespace plovik {

namespace {

constexpr int kIterations = 3;
constexpr double kSigma = 5, kAttenuation = 4;
// Adjacent lines solved side by side: each line's elimination is a chain of divisions waiting on each
// other, and the other lines' chains fill the wait; adjacent columns also share cache lines.
constexpr int kRowBlock = 8, kColumnBlock = 16;
constexpr int kMostLines = std::max(kRowBlock, kColumnBlock);

// exp(-sqrt(i) / sigma) for every squared distance the ties can meet.
const std::vector<double>& weightTable() {
  static const std::vector<double> table = [] {
    std::vector<double> t(static_cast<std::size_t>(kSmoothingWeights));
    for (int i = 0; i < kSmoothingWeights; ++i) t[std::size_t(i)] = std::exp(-std::sqrt(double(i)) / kSigma);
    return t;
  }();
  return table;
}

// Solves `count` side-by-side lines of n pixels in place: pixel k of line i is at base + k x along +
// i x across; upper holds n x count values. Clamp says whether every stored value is kept within 0-255.
template <bool Clamp>
void solveLines(float* base, std::ptrdiff_t along, std::ptrdiff_t across, int n, int count, double lambda,
                const double* table, double* upper) {
  const auto pixel = [&](int k, int i) { return base + k * along + i * across; };
  const auto store = [](float* p, double value) {
    if constexpr (Clamp) value = std::clamp(value, 0.0, 255.0);
    *p = float(value);
  };
  // The tie of pixel k to pixel k + 1, from their values before the elimination reaches them: the
  // distance summed over three equal channels.
  const auto tie = [&](int k, int i) {
    const double d = double(*pixel(k, i)) - double(*pixel(k + 1, i));
    const double squared = d * d;
    const double distance = squared + squared + squared;
    const int index = distance < kSmoothingWeights - 1 ? int(distance) : kSmoothingWeights - 1;
    return -lambda * table[index];
  };

  // Forward elimination: each sweep carries its own unclamped value from pixel to pixel.
  std::array<double, kMostLines> carried{}, below{};
  for (int k = 0; k < n; ++k) {
    for (int i = 0; i < count; ++i) {
      const std::size_t at = std::size_t(k * count + i);
      const double above = k + 1 < n ? tie(k, i) : 0;
      const double diagonal = 1 - below[std::size_t(i)] - above;
      const double pivot =
          k > 0 ? diagonal - below[std::size_t(i)] * upper[at - std::size_t(count)] : diagonal;
      // The pivot is at least 1: the systems are diagonally dominant.
      const double inverse = 1 / pivot;
      upper[at] = above * inverse;
      float* p = pixel(k, i);
      double& x = carried[std::size_t(i)];
      x = k > 0 ? (double(*p) - below[std::size_t(i)] * x) * inverse : double(*p) * inverse;
      store(p, x);
      below[std::size_t(i)] = above;
    }
  }
  // Back substitution from the last pixel, reading the values the elimination stored.
  for (int i = 0; i < count; ++i) carried[std::size_t(i)] = *pixel(n - 1, i);
  for (int k = n - 2; k >= 0; --k) {
    for (int i = 0; i < count; ++i) {
      float* p = pixel(k, i);
      double& x = carried[std::size_t(i)];
      x = double(*p) - upper[std::size_t(k * count + i)] * x;
      store(p, x);
    }
  }
}

}  // namespace

bool smoothGreyPlane(float* plane, int width, int height, double lambda, const StopTest& stop) {
  if (plane == nullptr || width <= 0 || height <= 0) return true;
  const double* table = weightTable().data();
  // 1.5 lambda 4^(T-1) / (4^T - 1) for T = 3.
  double lambdaT = 1.5 * lambda * 16 / 63;
  std::atomic<bool> failed{false};
  const auto stopped = [&] { return failed.load() || (stop && stop()); };
  // The upper diagonal of a block of lines; a block whose scratch cannot be had ends the smoothing as a
  // stop does.
  const auto solve = [&](auto clamp, float* base, std::ptrdiff_t along, std::ptrdiff_t across, int n,
                         int count) {
    std::vector<double> upper;
    try {
      upper.resize(std::size_t(n) * std::size_t(count));
    } catch (const std::bad_alloc&) {
      failed = true;
      return;
    }
    solveLines<decltype(clamp)::value>(base, along, across, n, count, lambdaT, table, upper.data());
  };
  const std::ptrdiff_t w = width;
  for (int iteration = 0; iteration < kIterations; ++iteration) {
    if (stopped()) return false;
    parallel_rows((height + kRowBlock - 1) / kRowBlock, [&](int block) {
      // Each row asks the stop test before it is solved, as it would on its own.
      const int y = block * kRowBlock;
      int count = 0;
      while (count < std::min(kRowBlock, height - y) && !stopped()) ++count;
      if (count > 0) solve(std::false_type{}, plane + y * w, 1, w, width, count);
    });
    if (stopped()) return false;
    const bool columns = parallel_rows(
        (width + kColumnBlock - 1) / kColumnBlock,
        [&](int block) {
          const int x = block * kColumnBlock;
          solve(std::true_type{}, plane + x, w, 1, height, std::min(kColumnBlock, width - x));
        },
        stopped);
    if (!columns || failed) return false;
    lambdaT /= kAttenuation;
  }
  return true;
}

}  // namespace plovik
