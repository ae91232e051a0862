// The global smoother's column systems on vectors (see GlobalSmoothingColumns.h). Each step down the
// block works on every lane group of the block's row, so the chains of divisions of the groups overlap
// and each row's few cache lines are read once.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "engine/effects/GlobalSmoothingColumns.cpp"
#include "engine/effects/GlobalSmoothingColumns.h"

#include <cstddef>
#include <cstdint>

#include "engine/effects/GlobalSmoothing.h"
#include "hwy/foreach_target.h"  // IWYU pragma: keep
#include "hwy/highway.h"

HWY_BEFORE_NAMESPACE();
namespace plovik::HWY_NAMESPACE {
namespace {

namespace hn = hwy::HWY_NAMESPACE;
using D = hn::ScalableTag<double>;
using V = hn::Vec<D>;
using DF = hn::Rebind<float, D>;

struct Pixel {
  V c0, c1, c2;
};

Pixel loadPixel(const float* p) {
  const DF df;
  const D d;
  hn::Vec<DF> a, b, c;
  hn::LoadInterleaved3(df, p, a, b, c);
  return {hn::PromoteTo(d, a), hn::PromoteTo(d, b), hn::PromoteTo(d, c)};
}

// As std::clamp(value, 0.0, 255.0), then rounded to float.
void storePixel(const Pixel& x, float* p) {
  const DF df;
  const D d;
  const V zero = hn::Zero(d), top = hn::Set(d, 255.0);
  const auto clamped = [&](V v) {
    return hn::DemoteTo(df, hn::IfThenElse(hn::Lt(v, zero), zero, hn::IfThenElse(hn::Lt(top, v), top, v)));
  };
  hn::StoreInterleaved3(clamped(x.c0), clamped(x.c1), clamped(x.c2), df, p);
}

// The tie of pixel p to pixel q: -lambda x the table's weight at the integer part of their squared
// distance (at most the last index).
V tie(const Pixel& p, const Pixel& q, V minusLambda, const double* table) {
  const D d;
  const hn::RebindToSigned<D> di;
  const V d0 = hn::Sub(p.c0, q.c0), d1 = hn::Sub(p.c1, q.c1), d2 = hn::Sub(p.c2, q.c2);
  const V distance = hn::Add(hn::Add(hn::Mul(d0, d0), hn::Mul(d1, d1)), hn::Mul(d2, d2));
  const V last = hn::Set(d, double(kSmoothingWeights - 1));
  return hn::Mul(minusLambda, hn::GatherIndex(d, table, hn::ConvertTo(di, hn::Min(distance, last))));
}

void SolveColumnsVectors(const SmoothingColumns& s) {
  const D d;
  const int lanes = int(hn::Lanes(d));
  const int n = s.n;
  const V one = hn::Set(d, 1.0), minusLambda = hn::Set(d, -s.lambda);
  // What each column carries from pixel to pixel: its unclamped values and the tie below it.
  HWY_ALIGN double carried[3][kSmoothingColumns];
  HWY_ALIGN double below[kSmoothingColumns] = {};
  const auto pixel = [&](int k, int i) { return s.base + k * s.along + 3 * i; };

  // Each pixel is read once before the elimination reaches it: as the next pixel of the step before.
  HWY_ALIGN double next[3][kSmoothingColumns];
  const auto keep = [&](const Pixel& values, int i) {
    hn::Store(values.c0, d, next[0] + i);
    hn::Store(values.c1, d, next[1] + i);
    hn::Store(values.c2, d, next[2] + i);
  };
  for (int i = 0; i < kSmoothingColumns; i += lanes) keep(loadPixel(pixel(0, i)), i);
  for (int k = 0; k < n; ++k) {
    double* upper = s.upper + std::ptrdiff_t(k) * kSmoothingColumns;
    for (int i = 0; i < kSmoothingColumns; i += lanes) {
      float* p = pixel(k, i);
      const Pixel values{hn::Load(d, next[0] + i), hn::Load(d, next[1] + i), hn::Load(d, next[2] + i)};
      V above = hn::Zero(d);
      if (k + 1 < n) {
        const Pixel following = loadPixel(pixel(k + 1, i));
        above = tie(values, following, minusLambda, s.table);
        keep(following, i);
      }
      const V tieBelow = hn::Load(d, below + i);
      const V diagonal = hn::Sub(hn::Sub(one, tieBelow), above);
      const V pivot =
          k > 0 ? hn::Sub(diagonal, hn::Mul(tieBelow, hn::LoadU(d, upper - kSmoothingColumns + i))) : diagonal;
      const V inverse = hn::Div(one, pivot);
      hn::StoreU(hn::Mul(above, inverse), d, upper + i);
      const auto eliminated = [&](V value, double* x) {
        const V result = k > 0 ? hn::Mul(hn::Sub(value, hn::Mul(tieBelow, hn::Load(d, x))), inverse)
                               : hn::Mul(value, inverse);
        hn::Store(result, d, x);
        return result;
      };
      const Pixel x{eliminated(values.c0, carried[0] + i), eliminated(values.c1, carried[1] + i),
                    eliminated(values.c2, carried[2] + i)};
      storePixel(x, p);
      hn::Store(above, d, below + i);
    }
  }
  // Back substitution from the last pixel, reading the values the elimination stored.
  for (int i = 0; i < kSmoothingColumns; i += lanes) {
    const Pixel last = loadPixel(pixel(n - 1, i));
    hn::Store(last.c0, d, carried[0] + i);
    hn::Store(last.c1, d, carried[1] + i);
    hn::Store(last.c2, d, carried[2] + i);
  }
  for (int k = n - 2; k >= 0; --k) {
    const double* upper = s.upper + std::ptrdiff_t(k) * kSmoothingColumns;
    for (int i = 0; i < kSmoothingColumns; i += lanes) {
      float* p = pixel(k, i);
      const Pixel values = loadPixel(p);
      const V factor = hn::LoadU(d, upper + i);
      const auto substituted = [&](V value, double* x) {
        const V result = hn::Sub(value, hn::Mul(factor, hn::Load(d, x)));
        hn::Store(result, d, x);
        return result;
      };
      storePixel({substituted(values.c0, carried[0] + i), substituted(values.c1, carried[1] + i),
                  substituted(values.c2, carried[2] + i)},
                 p);
    }
  }
}

}  // namespace
}  // namespace plovik::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace plovik {

HWY_EXPORT(SolveColumnsVectors);

void solveSmoothingColumns(const SmoothingColumns& columns) {
  HWY_DYNAMIC_DISPATCH(SolveColumnsVectors)(columns);
}

}  // namespace plovik
#endif
