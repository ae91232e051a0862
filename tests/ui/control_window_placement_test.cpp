/*
 * Checks that controlWindowTopLeft leaves ten points between the window and the screen's right
 * edge, as 1920 - 460 - 10 = 1450, and gives 0 where that would be negative, as 400 - 460 - 10.
 */
#include <gtest/gtest.h>

#include "ui/ControlWindowPlacement.h"

namespace plovik {
namespace {

struct PlacementCase {
  QSize screen;
  QSize window;
  QPoint topLeft;
};

TEST(ControlWindowPlacement, TopRightTenPointsFromTheEdge) {
  const PlacementCase cases[] = {
      {{1920, 1080}, {460, 640}, {1450, 0}}, {{1280, 800}, {300, 20}, {970, 10}},
      {{400, 300}, {460, 640}, {0, 0}},      {{}, {460, 640}, {0, 0}},
      {{1920, 1080}, {}, {1910, 30}},
  };
  for (const PlacementCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.screen.width() << "x" << c.screen.height());
    EXPECT_EQ(controlWindowTopLeft(c.screen, c.window), c.topLeft);
  }
}

}  // namespace
}  // namespace plovik
