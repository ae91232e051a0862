/*
 * Checks the seeded number sequence: a seed repeats it, its values stay in range, and numbers
 * taken as a block match those drawn singly. The free functions share one generator state, so each
 * test seeds it before drawing.
 */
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
  // More than 9990 distinct values in 10000 draws allows nine repeats at most.
  EXPECT_GT(distinct.size(), 9990u);
  int low = 0, high = 0;
  for (int v : values) {
    ASSERT_GE(v, 0);
    ASSERT_LE(v, kRandMax);
    (v < kRandMax / 2 ? low : high)++;
  }
  // A fair split of 10000 draws has a standard deviation of 50, so 300 leaves six of them on
  // either side.
  EXPECT_NEAR(low, 5000, 300);
  EXPECT_NEAR(high, 5000, 300);
}

// A run hands out the numbers rand() would have given, from any point reached by skipping, and leaves
// the sequence after them.
TEST(Random, RunsGiveTheSequenceFromAnyPointAndLeaveItAfterThem) {
  srand(5);
  const auto expected = draw(1200);
  for (const std::uint64_t skipped : {0u, 1u, 2u, 3u, 64u, 1000u, 1099u}) {
    SCOPED_TRACE(skipped);
    srand(5);
    // Taking the run moves the shared sequence on by 1100 at once, however few numbers are read
    // from it. With 1099 skipped, one number is left to read, and rand() still continues at
    // expected[1100].
    RandomRun run = takeRandomRun(1100);
    run.skip(skipped);
    for (std::uint64_t i = skipped; i < skipped + 5 && i < 1100; ++i) EXPECT_EQ(run.next(), expected[i]);
    EXPECT_EQ(plovik::rand(), expected[1100]);
  }
}

}  // namespace
}  // namespace plovik
