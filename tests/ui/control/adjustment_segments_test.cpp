/*
 * Pins both segment-to-page mappings by value: adjustment segments 3 and 4 lead to pages 4 and 3,
 * and segments outside the range, such as -1 and 7, give page 0.
 */
#include <gtest/gtest.h>

#include "ui/control/AdjustmentSegments.h"

namespace plovik {
namespace {

struct SegmentCase {
  int segment;
  int adjustmentItem;
  int effectsItem;
};

TEST(AdjustmentSegments, MapsEverySegmentToItsPage) {
  const SegmentCase cases[] = {
      {0, 0, 12}, {1, 1, 7}, {2, 2, 8}, {3, 4, 10}, {4, 3, 11}, {5, 5, 0}, {6, 6, 0}, {7, 0, 0}, {-1, 0, 0},
  };
  for (const SegmentCase& c : cases) {
    SCOPED_TRACE(c.segment);
    EXPECT_EQ(adjustmentItemForSegment(c.segment), c.adjustmentItem);
    EXPECT_EQ(effectsItemForSegment(c.segment), c.effectsItem);
  }
}

}  // namespace
}  // namespace plovik
