#include "engine/effects/GlobalSmoothing.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <mutex>
#include <new>
#include <vector>

#include "engine/ParallelRows.h"
#include "engine/PixelRules.h"
#include "engine/effects/GlobalSmoothingColumns.h"

namespace plovik {

namespace {

// Adjacent columns solved side by side, so that each step down the columns reads whole cache lines.
constexpr int kColumnBlock = kSmoothingColumns;
// Adjacent rows solved side by side: each line's elimination is a chain of divisions, each waiting for
// the one before, and the chains of the other lines fill that wait.
constexpr int kRowBlock = 8;
constexpr int kMostLines = std::max(kColumnBlock, kRowBlock);

// exp(-sqrt(i) / sigma) for every table index. Kept for the last sigma: the passes ask for the same one
// again and again.
std::shared_ptr<const std::vector<double>> weightTable(double sigma) {
  static std::mutex mutex;
  static double cachedSigma = 0;
  static std::shared_ptr<const std::vector<double>> cached;
  std::lock_guard lock(mutex);
  if (cached && cachedSigma == sigma) return cached;
  auto table = std::make_shared<std::vector<double>>(std::size_t(kSmoothingWeights));
  for (int i = 0; i < kSmoothingWeights; ++i)
    (*table)[std::size_t(i)] = std::exp(-std::sqrt(double(i)) / sigma);
  cachedSigma = sigma;
  cached = std::move(table);
  return cached;
}

// The eliminated upper diagonal of the lines a thread solves, kept for their back substitution.
std::vector<double>& upperScratch() {
  thread_local std::vector<double> upper;
  return upper;
}

// Solves `count` side-by-side lines of n pixels in place: pixel k of line i is at base + k x along +
// i x across. Clamp says whether every stored value is kept within 0-255.
template <bool Clamp>
void solveLines(float* base, std::ptrdiff_t along, std::ptrdiff_t across, int n, int count, double lambda,
                const std::vector<double>& table, std::vector<double>& upper) {
  const auto pixel = [&](int k, int i) { return base + k * along + i * across; };
  const auto store = [](float* p, double value) {
    if constexpr (Clamp) value = std::clamp(value, 0.0, 255.0);
    *p = float(value);
  };
  // The tie of pixel k to pixel k + 1, from their values before the elimination reaches them.
  const auto tie = [&](int k, int i) {
    const float* p = pixel(k, i);
    const float* q = pixel(k + 1, i);
    double distance = 0;
    for (int c = 0; c < 3; ++c) {
      const double d = double(p[c]) - double(q[c]);
      distance += d * d;
    }
    const int index = distance < kSmoothingWeights - 1 ? int(distance) : kSmoothingWeights - 1;
    return -lambda * table[std::size_t(index)];
  };

  // Forward elimination: each sweep carries its own unclamped values from pixel to pixel.
  std::array<std::array<double, 3>, kMostLines> carried{};
  std::array<double, kMostLines> below{};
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
      std::array<double, 3>& x = carried[std::size_t(i)];
      for (int c = 0; c < 3; ++c) {
        x[std::size_t(c)] = k > 0 ? (double(p[c]) - below[std::size_t(i)] * x[std::size_t(c)]) * inverse
                                  : double(p[c]) * inverse;
        store(p + c, x[std::size_t(c)]);
      }
      below[std::size_t(i)] = above;
    }
  }
  // Back substitution from the last pixel, reading the values the elimination stored.
  for (int i = 0; i < count; ++i) {
    const float* last = pixel(n - 1, i);
    for (int c = 0; c < 3; ++c) carried[std::size_t(i)][std::size_t(c)] = last[c];
  }
  for (int k = n - 2; k >= 0; --k) {
    for (int i = 0; i < count; ++i) {
      const double factor = upper[std::size_t(k * count + i)];
      float* p = pixel(k, i);
      std::array<double, 3>& x = carried[std::size_t(i)];
      for (int c = 0; c < 3; ++c) {
        x[std::size_t(c)] = double(p[c]) - factor * x[std::size_t(c)];
        store(p + c, x[std::size_t(c)]);
      }
    }
  }
}

double powerOfFour(int exponent) {
  double power = 1;
  for (int i = 0; i < exponent; ++i) power *= 4;
  return power;
}

}  // namespace

std::optional<FloatImage> FloatImage::create(int width, int height) {
  if (width <= 0 || height <= 0) return std::nullopt;
  LargePageArray<float> values = largePageArray<float>(std::size_t(width) * std::size_t(height) * 3);
  if (!values) return std::nullopt;
  return FloatImage(width, height, std::move(values));
}

bool FGS(FloatImage& image, int iterations, double sigma, double lambda, double attenuation,
         const StopTest& stop) {
  if (iterations <= 0) return true;
  const int w = image.width(), h = image.height();
  const auto table = weightTable(sigma > 0 ? sigma : 1);
  double lambdaT = 1.5 * lambda * powerOfFour(iterations - 1) / (powerOfFour(iterations) - 1);

  // A line whose upper diagonal cannot be had ends the smoothing as a stop does.
  std::atomic<bool> failed{false};
  const auto stopped = [&] { return failed.load() || (stop && stop()); };
  const auto prepared = [&](int lineLength, int count) -> std::vector<double>* {
    std::vector<double>& upper = upperScratch();
    try {
      upper.resize(std::size_t(lineLength) * std::size_t(count));
    } catch (const std::bad_alloc&) {
      failed = true;
      return nullptr;
    }
    return &upper;
  };
  const std::ptrdiff_t rowFloats = std::ptrdiff_t(w) * 3;

  for (int iteration = 0; iteration < iterations; ++iteration) {
    if (stopped()) return false;
    parallel_rows((h + kRowBlock - 1) / kRowBlock, [&](int block) {
      // Each row asks the stop test before it is solved, as it would on its own.
      const int y = block * kRowBlock;
      int count = 0;
      while (count < std::min(kRowBlock, h - y) && !stopped()) ++count;
      if (count == 0) return;
      if (std::vector<double>* upper = prepared(w, count))
        solveLines<false>(image.at(y, 0), 3, rowFloats, w, count, lambdaT, *table, *upper);
    });
    if (stopped()) return false;
    const bool columns =
        parallel_rows((w + kColumnBlock - 1) / kColumnBlock,
                      [&](int block) {
                        const int x = block * kColumnBlock;
                        const int count = std::min(kColumnBlock, w - x);
                        std::vector<double>* upper = prepared(h, kColumnBlock);
                        if (upper == nullptr) return;
                        // A whole block goes on vectors; the picture's last, narrower one on its own.
                        if (count == kColumnBlock)
                          solveSmoothingColumns(
                              {image.at(0, x), rowFloats, h, lambdaT, table->data(), upper->data()});
                        else
                          solveLines<true>(image.at(0, x), rowFloats, 3, h, count, lambdaT, *table, *upper);
                      },
                      stopped);
    if (!columns || failed) return false;
    lambdaT /= attenuation;
  }
  return true;
}

SmoothingStrength smoothingStrength(int strength, int dpi) {
  // A strength read from a project file may be negative: it would make the systems singular.
  const std::int64_t l = std::max(strength, 0);
  const std::int64_t d = dpi < 20 ? 300 : dpi;
  return {double(l / 20), double(d * l / 300)};
}

bool FastGlobalImageSmoothing(std::uint8_t* bitmap, int width, int height, int dpi, int strength,
                              const StopTest& stop) {
  const SmoothingStrength s = smoothingStrength(strength, dpi);
  // Without a smoothing weight every system is the identity: nothing would change.
  if (bitmap == nullptr || width <= 0 || height <= 0 || s.lambda == 0) return true;
  std::optional<FloatImage> image = FloatImage::create(width, height);
  if (!image) return false;
  const std::size_t rowBytes = std::size_t(width) * 4;
  parallel_rows(height, [&](int y) {
    const std::uint8_t* p = bitmap + rowBytes * std::size_t(y);
    float* f = image->at(y, 0);
    for (int x = 0; x < width; ++x, p += 4, f += 3) std::copy(p, p + 3, f);
  });
  const bool whole = FGS(*image, 3, s.sigma, s.lambda, 4, stop);
  // Written back whole even when stopped: the rows and columns solved so far are kept.
  parallel_rows(height, [&](int y) {
    std::uint8_t* p = bitmap + rowBytes * std::size_t(y);
    const float* f = image->at(y, 0);
    for (int x = 0; x < width; ++x, p += 4, f += 3) {
      for (int c = 0; c < 3; ++c) p[c] = toByte(f[c]);
    }
  });
  return whole;
}

}  // namespace plovik
