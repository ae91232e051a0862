#pragma once
// The FNV-1a hash the byte-for-byte tables record output buffers with.
#include <cstddef>
#include <cstdint>

namespace plovik::test {

constexpr std::uint64_t kFnvBasis = 14695981039346656037ull;

// Hashes every step-th byte of n bytes from p, carrying on from h.
inline std::uint64_t fnv1a(const std::uint8_t* p, std::size_t n, std::size_t step = 1,
                           std::uint64_t h = kFnvBasis) {
  for (std::size_t i = 0; i < n; i += step) {
    h ^= p[i];
    h *= 1099511628211ull;
  }
  return h;
}

}  // namespace plovik::test
