#pragma once
// Output bytes held to recorded hashes: an FNV-1a hash, and a check that a pass gives the recorded
// hashes on each vector target the engine was built for and this processor runs, and at eight threads
// as at one.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "hwy/targets.h"

namespace plovik::test {

constexpr std::uint64_t kFnvOffset = 14695981039346656037ull;

// The hash of every step-th byte of p[0, n), continuing from h.
inline std::uint64_t fnv1a(const std::uint8_t* p, std::size_t n, std::size_t step = 1,
                           std::uint64_t h = kFnvOffset) {
  for (std::size_t i = 0; i < n; i += step) {
    h ^= p[i];
    h *= 1099511628211ull;
  }
  return h;
}

// Expects compute(threads), the hashes of a pass written as text, to be recorded at one thread on each
// vector target (the run-time dispatch held to that target; dispatched, when given, names the target
// the pass took) and at eight threads.
template <class Compute>
void expectEverywhere(const std::string& recorded, Compute compute, const char* (*dispatched)() = nullptr) {
  struct Release {
    ~Release() { hwy::SetSupportedTargetsForTest(0); }
  } release;
  for (const std::int64_t target : hwy::SupportedAndGeneratedTargets()) {
    hwy::SetSupportedTargetsForTest(target);
    EXPECT_EQ(compute(1), recorded) << hwy::TargetName(target);
    if (dispatched != nullptr) {
      EXPECT_STREQ(dispatched(), hwy::TargetName(target));
    }
  }
  hwy::SetSupportedTargetsForTest(0);
  EXPECT_EQ(compute(8), recorded) << "eight threads";
}

}  // namespace plovik::test
