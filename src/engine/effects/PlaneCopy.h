#pragma once
// A whole bitmap or plane copied or filled row by row through parallel_rows: one thread alone does not
// fill the memory bandwidth a full-resolution picture's copy can use.
#include <algorithm>
#include <cstddef>

#include "engine/ParallelRows.h"

namespace plovik {

// Copies height rows of rowElements elements from `from` to `to` (the two do not overlap).
template <typename T>
void copyPlane(const T* from, T* to, int height, std::size_t rowElements) {
  parallel_rows(height, [&](int y) {
    const std::size_t at = std::size_t(y) * rowElements;
    std::copy_n(from + at, rowElements, to + at);
  });
}

// Sets height rows of rowElements elements to value.
template <typename T>
void fillPlane(T* to, int height, std::size_t rowElements, T value) {
  parallel_rows(height, [&](int y) { std::fill_n(to + std::size_t(y) * rowElements, rowElements, value); });
}

}  // namespace plovik
