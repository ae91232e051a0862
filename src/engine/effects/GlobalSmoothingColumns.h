#pragma once
// The global smoother's column systems on as many columns at once as the processor's vectors hold: a
// block of adjacent columns, each solved as FGS solves a column (GlobalSmoothing.h), with the same
// operations in the same order on every lane, so the bytes are those of the one-column solve.
#include <cstddef>

namespace plovik {

// Adjacent columns of one block.
constexpr int kSmoothingColumns = 16;

struct SmoothingColumns {
  // Pixel k of column i at base + k x along + 3 i, three floats.
  float* base = nullptr;
  std::ptrdiff_t along = 0;
  int n = 0;  // pixels in each column
  double lambda = 0;
  const double* table = nullptr;  // exp(-sqrt(d) / sigma) for every table index
  double* upper = nullptr;        // n x kSmoothingColumns, the eliminated upper diagonal
};

// Solves kSmoothingColumns columns in place, every stored value clamped to 0-255.
void solveSmoothingColumns(const SmoothingColumns& columns);

}  // namespace plovik
