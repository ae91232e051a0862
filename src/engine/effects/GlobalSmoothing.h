#pragma once
// Global smoothing: an edge-keeping smoother that flattens texture and noise. The weighted-least-
// squares problem is solved approximately by one-dimensional passes along every row and then every
// column, each a tridiagonal system solved in place, repeated with a smoothing weight that falls by
// the attenuation at each iteration.
//
// Every row is independent of the others, and so is every column: rows and columns run through
// parallel_rows in blocks of adjacent lines, the output is the same at any thread count, and a stop
// falls between lines (a line is wholly solved or untouched).
#include <cstdint>
#include <memory>
#include <optional>

#include "engine/effects/Blurs.h"
#include "engine/effects/LargePages.h"

namespace plovik {

// height x width pixels of three float channels in one block, row by row.
class FloatImage {
 public:
  // nullopt when the memory cannot be had.
  static std::optional<FloatImage> create(int width, int height);

  int width() const { return width_; }
  int height() const { return height_; }
  // The three channels of the pixel at (row, column).
  float* at(int row, int column) {
    return values_.get() + (std::size_t(row) * std::size_t(width_) + column) * 3;
  }
  const float* at(int row, int column) const {
    return values_.get() + (std::size_t(row) * std::size_t(width_) + column) * 3;
  }

 private:
  FloatImage(int width, int height, LargePageArray<float> values)
      : width_(width), height_(height), values_(std::move(values)) {}
  int width_ = 0, height_ = 0;
  LargePageArray<float> values_;
};

// Number of entries of the weight table: every integer squared distance of two colours in 0-255.
constexpr int kSmoothingWeights = 195076;

// Smooths the image in place: `iterations` times the rows (values stored as they come) and then the
// columns (every value stored clamped to 0-255, while each sweep carries on with its own unclamped
// results). Neighbours k, k + 1 are tied by lambda_t x exp(-sqrt(d) / sigma), d the integer part of
// their squared colour distance (at most 195,075); lambda_t starts at 1.5 lambda 4^(T-1) / (4^T - 1)
// and is divided by the attenuation after each iteration. A sigma of 0 or below counts as 1. Returns
// false when stop ended it early, leaving the lines solved so far.
bool FGS(FloatImage& image, int iterations, double sigma, double lambda, double attenuation,
         const StopTest& stop = {});

struct SmoothingStrength {
  double sigma = 1, lambda = 0;
};

// The smoother's parameters for strength L at a resolution: sigma = L / 20, lambda = D x L / 300 as
// integer quotients, D the dpi or 300 below 20. A negative strength counts as 0.
SmoothingStrength smoothingStrength(int strength, int dpi);

// Smooths red, green and blue of a byte bitmap (layer buffer layout) in place: FGS with 3 iterations
// and attenuation 4 at smoothingStrength(strength, dpi), every value written back truncated, also when
// stop ended it early. Alpha is not touched. Returns false when it was stopped or when its float image
// cannot be had (the bitmap is then unchanged).
bool FastGlobalImageSmoothing(std::uint8_t* bitmap, int width, int height, int dpi, int strength,
                              const StopTest& stop = {});

}  // namespace plovik
