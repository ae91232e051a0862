#pragma once
// Output bytes held to recorded hashes (support/ByteHashes.h): a check that a pass gives the recorded
// hashes on each vector target the engine was built for and this processor runs, and at eight threads
// as at one.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "hwy/targets.h"
#include "support/ByteHashes.h"

namespace plovik::test {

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
