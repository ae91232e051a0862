#include <gtest/gtest.h>

#include "ui/WindowPlacement.h"

namespace plovik {
namespace {

struct PlacementCase {
  QSize frame;
  QRect available;
  QRect placed;
};

TEST(WindowPlacement, TheControlWindowsFrameGoesTopRightInsideTheAvailableArea) {
  const PlacementCase cases[] = {
      // Top right, 10 points from the right edge, under a panel at the top.
      {{460, 640}, {0, 32, 1920, 1048}, {1450, 32, 460, 640}},
      // Taller than the screen: as tall as the area, title bar on it.
      {{590, 900}, {0, 0, 1366, 740}, {766, 0, 590, 740}},
      // Wider than the screen: held at its left edge, as wide as the area.
      {{900, 300}, {100, 0, 800, 600}, {100, 0, 800, 300}},
      // No screen: at the origin.
      {{460, 640}, {}, {0, 0, 460, 640}},
  };
  for (const PlacementCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.frame.width() << "x" << c.frame.height());
    EXPECT_EQ(controlWindowFrame(c.frame, c.available), c.placed);
  }
}

}  // namespace
}  // namespace plovik
