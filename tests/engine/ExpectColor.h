#pragma once
// Colour comparisons for the pixel-effect tests.
#include <gtest/gtest.h>

#include "engine/Color.h"

namespace plovik {

inline void expectColor(const Rgb& actual, const Rgb& expected, double tolerance = 1e-9) {
  EXPECT_NEAR(actual.red, expected.red, tolerance);
  EXPECT_NEAR(actual.green, expected.green, tolerance);
  EXPECT_NEAR(actual.blue, expected.blue, tolerance);
}

}  // namespace plovik
