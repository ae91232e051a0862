/*
 * Checks the size and position computed for the main window from a screen size and an output size,
 * including zero sizes.
 */
#include <gtest/gtest.h>

#include "engine/passes/MainWindowFrame.h"

namespace plovik {
namespace {

TEST(MainWindowFrame, TakesTheOutputAspectAt95PercentOfTheScreenHeight) {
  const auto frame = mainWindowFrame(1920, 1000, 1000, 1400);
  ASSERT_TRUE(frame);
  EXPECT_EQ(frame->x, 0);
  EXPECT_EQ(frame->y, 995);
  EXPECT_DOUBLE_EQ(frame->height, 950);
  // The width follows from the height: 1000 x 950 / 1400 is about 678.6.
  EXPECT_DOUBLE_EQ(frame->width, 1000 * 950.0 / 1400);
}

TEST(MainWindowFrame, NoScreenGivesZerosAndNoOutputSizeGivesNone) {
  const auto noScreen = mainWindowFrame(0, 0, 1000, 1400);
  ASSERT_TRUE(noScreen);
  EXPECT_EQ(noScreen->width, 0);
  EXPECT_EQ(noScreen->height, 0);
  EXPECT_EQ(noScreen->y, 0);
  // A zero output side gives an empty result, unlike the zero screen above.
  EXPECT_FALSE(mainWindowFrame(1920, 1000, 1000, 0));
  EXPECT_FALSE(mainWindowFrame(1920, 1000, 0, 1400));
}

}  // namespace
}  // namespace plovik
