// The grey smoother on vectors of lines: each lane of a vector is a line of its own, solved with the
// same IEEE operations in the same order as one line alone.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "engine/effects/SketchSmoothing.cpp"
#include "engine/effects/SketchSmoothing.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <vector>

#include "engine/effects/GlobalSmoothing.h"
#include "hwy/foreach_target.h"  // IWYU pragma: keep
#include "hwy/highway.h"

#ifndef PLOVIK_SKETCH_SMOOTHING_LINES
#define PLOVIK_SKETCH_SMOOTHING_LINES
namespace plovik {
namespace {

// The lines of a block: a multiple of twice every target's count of doubles in a vector.
constexpr int kLines = 16;

// kLines side-by-side lines of `length` floats: element k of line i at base[k x along + i]. upper holds
// length x kLines doubles.
struct GreyLines {
  float* base = nullptr;
  std::ptrdiff_t along = 0;
  int length = 0;
  double lambda = 0;
  const double* table = nullptr;
  double* upper = nullptr;
};

}  // namespace
}  // namespace plovik
#endif

HWY_BEFORE_NAMESPACE();
namespace plovik::HWY_NAMESPACE {
namespace {

namespace hn = hwy::HWY_NAMESPACE;

// Clamp says whether every stored value is kept within 0-255.
template <bool Clamp>
void SolveGreyLines(const GreyLines& lines) {
  const hn::ScalableTag<double> d;
  const hn::Rebind<float, decltype(d)> df;
  const hn::RebindToSigned<decltype(d)> di;
  using V = hn::Vec<decltype(d)>;
  const int n = lines.length;
  const std::ptrdiff_t along = lines.along;
  const V zero = hn::Zero(d), one = hn::Set(d, 1.0), top = hn::Set(d, 255.0);
  const V negativeLambda = hn::Set(d, -lines.lambda);
  const V lastWeight = hn::Set(d, double(kSmoothingWeights - 1));
  const auto load = [&](const float* p) { return hn::PromoteTo(d, hn::LoadU(df, p)); };
  const auto store = [&](float* p, V value) {
    if constexpr (Clamp) value = hn::Min(hn::Max(value, zero), top);
    hn::StoreU(hn::DemoteTo(df, value), df, p);
  };
  // Two vectors of lines at a time: each elimination step waits on a division, and the other
  // vector's step fills that wait.
  struct Chain {
    float* base;
    double* upper;
    V p, below, carried, lastUpper;
  };
  // Forward elimination: each sweep carries its own unclamped values from pixel to pixel. The tie of
  // pixel k to pixel k + 1 comes from their values before the elimination reaches them, the distance
  // summed over three equal channels.
  const auto forward = [&](Chain& c, int k) {
    V above = zero, next = c.p;
    if (k + 1 < n) {
      next = load(c.base + (k + 1) * along);
      const V difference = hn::Sub(c.p, next);
      const V squared = hn::Mul(difference, difference);
      const V distance = hn::Min(hn::Add(hn::Add(squared, squared), squared), lastWeight);
      above = hn::Mul(negativeLambda, hn::GatherIndex(d, lines.table, hn::ConvertTo(di, distance)));
    }
    const V diagonal = hn::Sub(hn::Sub(one, c.below), above);
    const V pivot = k > 0 ? hn::Sub(diagonal, hn::Mul(c.below, c.lastUpper)) : diagonal;
    // The pivot is at least 1: the systems are diagonally dominant.
    const V inverse = hn::Div(one, pivot);
    c.lastUpper = hn::Mul(above, inverse);
    hn::StoreU(c.lastUpper, d, c.upper + std::ptrdiff_t(k) * kLines);
    c.carried = k > 0 ? hn::Mul(hn::Sub(c.p, hn::Mul(c.below, c.carried)), inverse) : hn::Mul(c.p, inverse);
    store(c.base + k * along, c.carried);
    c.below = above;
    c.p = next;
  };
  // Back substitution from the last pixel, reading the values the elimination stored.
  const auto backward = [&](Chain& c, int k) {
    const V factor = hn::LoadU(d, c.upper + std::ptrdiff_t(k) * kLines);
    c.carried = hn::Sub(load(c.base + k * along), hn::Mul(factor, c.carried));
    store(c.base + k * along, c.carried);
  };
  const std::size_t lanes = hn::Lanes(d);
  for (std::size_t lane = 0; lane < std::size_t(kLines); lane += 2 * lanes) {
    Chain chains[2] = {{lines.base + lane, lines.upper + lane, load(lines.base + lane), zero, zero, zero},
                       {lines.base + lane + lanes, lines.upper + lane + lanes,
                        load(lines.base + lane + lanes), zero, zero, zero}};
    for (int k = 0; k < n; ++k)
      for (Chain& c : chains) forward(c, k);
    for (Chain& c : chains) c.carried = load(c.base + (n - 1) * along);
    for (int k = n - 2; k >= 0; --k)
      for (Chain& c : chains) backward(c, k);
  }
}

void SolveGreyRows(const GreyLines& lines) { SolveGreyLines<false>(lines); }
void SolveGreyColumns(const GreyLines& lines) { SolveGreyLines<true>(lines); }

}  // namespace
}  // namespace plovik::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
#include "engine/ParallelRows.h"

namespace plovik {
namespace {

HWY_EXPORT(SolveGreyRows);
HWY_EXPORT(SolveGreyColumns);

constexpr int kIterations = 3;
constexpr double kSigma = 5, kAttenuation = 4;

// exp(-sqrt(i) / sigma) for every squared distance the ties can meet.
const std::vector<double>& weightTable() {
  static const std::vector<double> table = [] {
    std::vector<double> t(static_cast<std::size_t>(kSmoothingWeights));
    for (int i = 0; i < kSmoothingWeights; ++i) t[std::size_t(i)] = std::exp(-std::sqrt(double(i)) / kSigma);
    return t;
  }();
  return table;
}

// Solves `count` (at most kLines) lines of n elements in place: element k of line i at
// line[k x along + i x across]. Columns is the clamped sweep down the columns. The lines are laid side by
// side in a block of their own unless they already are, whole; the block's unused lanes are zeros never
// laid back. Returns false when the scratch could not be had.
bool solveBlock(bool columns, float* line, std::ptrdiff_t along, std::ptrdiff_t across, int n, int count,
                double lambda) {
  const bool direct = across == 1 && count == kLines;
  const std::size_t size = std::size_t(n) * kLines;
  const std::unique_ptr<double[]> upper(new (std::nothrow) double[size]);
  const std::unique_ptr<float[]> block(direct ? nullptr : new (std::nothrow) float[size]);
  if (!upper || (!direct && !block)) return false;
  if (!direct && count < kLines) std::fill_n(block.get(), size, 0.0f);
  GreyLines lines{line, along, n, lambda, weightTable().data(), upper.get()};
  if (!direct) {
    for (int k = 0; k < n; ++k)
      for (int i = 0; i < count; ++i)
        block[std::size_t(k) * kLines + std::size_t(i)] = line[k * along + i * across];
    lines.base = block.get();
    lines.along = kLines;
  }
  if (columns) {
    HWY_DYNAMIC_DISPATCH(SolveGreyColumns)(lines);
  } else {
    HWY_DYNAMIC_DISPATCH(SolveGreyRows)(lines);
  }
  if (!direct) {
    for (int k = 0; k < n; ++k)
      for (int i = 0; i < count; ++i)
        line[k * along + i * across] = block[std::size_t(k) * kLines + std::size_t(i)];
  }
  return true;
}

}  // namespace

bool smoothGreyPlane(float* plane, int width, int height, double lambda, const StopTest& stop) {
  if (plane == nullptr || width <= 0 || height <= 0) return true;
  weightTable();
  // 1.5 lambda 4^(T-1) / (4^T - 1) for T = 3.
  double lambdaT = 1.5 * lambda * 16 / 63;
  // A block whose scratch cannot be had ends the smoothing as a stop does.
  std::atomic<bool> failed{false};
  const auto stopped = [&] { return failed.load() || (stop && stop()); };
  const std::ptrdiff_t w = width;
  for (int iteration = 0; iteration < kIterations; ++iteration) {
    if (stopped()) return false;
    parallel_rows((height + kLines - 1) / kLines, [&](int block) {
      // Each row asks the stop test before it is solved, as it would on its own.
      const int y = block * kLines;
      int count = 0;
      while (count < std::min(kLines, height - y) && !stopped()) ++count;
      if (count > 0 && !solveBlock(false, plane + y * w, 1, w, width, count, lambdaT)) failed = true;
    });
    if (stopped()) return false;
    const bool columns =
        parallel_rows((width + kLines - 1) / kLines,
                      [&](int block) {
                        const int x = block * kLines;
                        if (!solveBlock(true, plane + x, w, 1, height, std::min(kLines, width - x), lambdaT))
                          failed = true;
                      },
                      stopped);
    if (!columns || failed) return false;
    lambdaT /= kAttenuation;
  }
  return true;
}

}  // namespace plovik
#endif
