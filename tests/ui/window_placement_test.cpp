#include <gtest/gtest.h>

#include "ui/WindowPlacement.h"

namespace plovik {
namespace {

struct PlacementCase {
  QSize frame, least;
  int mainLeast;
  QRect available;
  QRect placed;
};

TEST(WindowPlacement, TheControlWindowsFrameGoesTopRightInsideTheAvailableArea) {
  const PlacementCase cases[] = {
      // Top right, 10 points from the right edge, under a panel at the top.
      {{460, 640}, {300, 200}, 560, {0, 32, 1920, 1048}, {1450, 32, 460, 640}},
      // Taller than the screen: as tall as the area, title bar on it.
      {{590, 900}, {300, 200}, 0, {0, 0, 1366, 740}, {766, 0, 590, 740}},
      // Wider than leaves the main window 30% of a laptop screen: narrowed to leave it 410 points.
      {{955, 700}, {600, 200}, 0, {0, 0, 1366, 768}, {410, 0, 946, 700}},
      // ... or the main window's least width where that is more.
      {{955, 700}, {600, 200}, 568, {0, 0, 1366, 768}, {568, 0, 788, 700}},
      // ... but never below its own least width.
      {{955, 700}, {950, 200}, 568, {0, 0, 1366, 768}, {406, 0, 950, 700}},
      // Wider than the screen, and at least as wide: held at its left edge, as wide as the area.
      {{900, 300}, {900, 300}, 0, {100, 0, 800, 600}, {100, 0, 800, 300}},
      // No screen: at the origin.
      {{460, 640}, {300, 200}, 560, {}, {0, 0, 460, 640}},
  };
  for (const PlacementCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.frame.width() << "x" << c.frame.height() << " at least "
                                    << c.least.width() << " on " << c.available.width());
    EXPECT_EQ(controlWindowFrame(c.frame, c.least, c.mainLeast, c.available), c.placed);
  }
}

}  // namespace
}  // namespace plovik
