#pragma once
// Scratch arrays of full-resolution pictures in large pages. A picture of 2400 x 3000 fills tens of
// megabytes: in small pages its first touch costs a fault every 4 KB, and a pass down its columns
// moves to a new page at every step, each one to be looked up again.
#include <sys/mman.h>

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <type_traits>

namespace plovik {

struct FreeLargePages {
  void operator()(void* values) const { std::free(values); }
};

template <typename T>
using LargePageArray = std::unique_ptr<T[], FreeLargePages>;

// count elements, uninitialised, in large pages when they fill several; nullptr when the memory cannot
// be had (the caller then writes "Memory not allocated!" and changes nothing).
template <typename T>
LargePageArray<T> largePageArray(std::size_t count) {
  static_assert(std::is_trivially_default_constructible_v<T> && std::is_trivially_destructible_v<T>);
  constexpr std::size_t kLargePage = std::size_t(2) << 20;
  const std::size_t bytes = count * sizeof(T);
  const std::size_t page = bytes >= 4 * kLargePage ? kLargePage : alignof(std::max_align_t);
  const std::size_t rounded = (bytes + page - 1) / page * page;
  LargePageArray<T> values(static_cast<T*>(std::aligned_alloc(page, rounded)));
  if (values && page == kLargePage) madvise(values.get(), rounded, MADV_HUGEPAGE);
  return values;
}

}  // namespace plovik
