#pragma once
// Two double-precision divisions in one SSE2 instruction. Each lane is rounded exactly as the scalar
// division rounds it, so packing two independent divisions changes no result, only the time: a
// division costs about as much for two lanes as for one.
#include <emmintrin.h>

namespace plovik {

struct Pair {
  double first, second;
};

// (a0 / b0, a1 / b1).
inline Pair divide2(double a0, double b0, double a1, double b1) {
  const __m128d q = _mm_div_pd(_mm_set_pd(a1, a0), _mm_set_pd(b1, b0));
  return {_mm_cvtsd_f64(q), _mm_cvtsd_f64(_mm_unpackhi_pd(q, q))};
}

}  // namespace plovik
