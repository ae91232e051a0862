#include "platform/Random.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace plovik {
namespace {

std::vector<int> draw(int n) {
  std::vector<int> values;
  for (int i = 0; i < n; ++i) values.push_back(plovik::rand());
  return values;
}

TEST(Random, ReseedingRepeatsTheSequence) {
  srand(1);
  const auto first = draw(100);
  srand(7);
  const auto other = draw(100);
  srand(1);
  EXPECT_EQ(draw(100), first);
  EXPECT_NE(other, first);
}

TEST(Random, ValuesCoverTheRangeWithoutRepeatingEarly) {
  srand(42);
  const auto values = draw(10000);
  std::set<int> distinct(values.begin(), values.end());
  EXPECT_GT(distinct.size(), 9990u);
  int low = 0, high = 0;
  for (int v : values) {
    ASSERT_GE(v, 0);
    ASSERT_LE(v, kRandMax);
    (v < kRandMax / 2 ? low : high)++;
  }
  EXPECT_NEAR(low, 5000, 300);
  EXPECT_NEAR(high, 5000, 300);
}

}  // namespace
}  // namespace plovik
