/*
 * Checks how the main view is fitted to its window, first as plain geometry and then in a real
 * window. Home zoom fits the output inside fixed margins; magnifying enlarges the view inside a
 * scroll area that stays within the window. The geometry counts y from the bottom and Qt from the
 * top, so the conversions between them are checked too. The window tests go on to resizing, which
 * refits only at home zoom, and to the radio keys that choose the mouse mode.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QTest>
#include <cmath>
#include <memory>

#include "ui/view/MainViewController.h"
#include "ui/view/ViewGeometry.h"

namespace plovik::test {
namespace {

struct ZoomCase {
  const char* name;
  double windowWidth, windowHeight;
  int outputWidth, outputHeight;
  double zoom;  // 1 zooms home
  // In bottom-left coordinates. For the portrait case 800 / 1400 x 1000 = 571.43 wide, which
  // leaves (1200 - 571.43) / 2 = 314.29 on the left.
  UpRect scrollFrame;
  double viewWidth, viewHeight;
  bool scrollers;
};

class ZoomGeometryTable : public ::testing::TestWithParam<ZoomCase> {};

TEST_P(ZoomGeometryTable, PlacesTheScrollViewAndSizesTheView) {
  const ZoomCase& c = GetParam();
  const auto geometry =
      c.zoom == 1 ? zoomHomeGeometry(c.windowWidth, c.windowHeight, c.outputWidth, c.outputHeight)
                  : zoomMagnifyGeometry(c.windowWidth, c.windowHeight, c.outputWidth, c.outputHeight, c.zoom);
  ASSERT_TRUE(geometry);
  EXPECT_NEAR(geometry->scrollFrame.x, c.scrollFrame.x, 0.01);
  EXPECT_NEAR(geometry->scrollFrame.y, c.scrollFrame.y, 0.01);
  EXPECT_NEAR(geometry->scrollFrame.width, c.scrollFrame.width, 0.01);
  EXPECT_NEAR(geometry->scrollFrame.height, c.scrollFrame.height, 0.01);
  EXPECT_NEAR(geometry->viewWidth, c.viewWidth, 0.01);
  EXPECT_NEAR(geometry->viewHeight, c.viewHeight, 0.01);
  // Scroll bars belong to the magnified cases only; at home the view and the scroll area have the
  // same size.
  EXPECT_EQ(geometry->scrollers, c.scrollers);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ZoomGeometryTable,
    ::testing::Values(
        // Fitted by the height minus 80 and centred across.
        ZoomCase{"PortraitInLandscapeWindow",
                 1200,
                 880,
                 1000,
                 1400,
                 1,
                 {314.29, 10, 571.43, 800},
                 571.43,
                 800,
                 false},
        // Too wide for the window: fitted to the width minus 20 and centred both ways.
        ZoomCase{"TooWideFittedAndCentred",
                 600,
                 880,
                 3000,
                 1000,
                 1,
                 {10, 343.33, 580, 193.33},
                 580,
                 193.33,
                 false},
        // A window lower than its margins still gives a view of one point.
        ZoomCase{"WindowUnderEightyPoints", 600, 50, 1000, 1000, 1, {299.5, 10, 1, 1}, 1, 1, false},
        ZoomCase{"OneMagnifyStep", 1200, 880, 1000, 1400, 1.1, {285.71, 10, 628.57, 800}, 628.57, 880, true},
        // The scroll view never grows beyond the window; the view inside it does.
        ZoomCase{
            "MagnifiedBeyondTheWindow", 700, 880, 1000, 1400, 2, {10, 10, 680, 800}, 1142.86, 1600, true}),
    [](const ::testing::TestParamInfo<ZoomCase>& info) { return info.param.name; });

TEST(ZoomGeometry, NoOutputSizeNoGeometry) {
  // Either dimension at 0 leaves no proportion to fit, so the result is empty rather than a
  // degenerate rectangle.
  EXPECT_FALSE(zoomHomeGeometry(800, 600, 0, 1000));
  EXPECT_FALSE(zoomMagnifyGeometry(800, 600, 1000, 0, 1.1));
}

TEST(ViewGeometry, ConvertsBetweenBottomLeftAndTopLeft) {
  // The top edge is the height less y and the rectangle's own height: 100 - 20 - 40 = 40. A point
  // has no height to take off, so 30 becomes 70.
  EXPECT_EQ(toTopLeft({10, 20, 30, 40}, 100), QRectF(10, 40, 30, 40));
  EXPECT_EQ(toBottomLeft(QRectF(10, 40, 30, 40), 100), (UpRect{10, 20, 30, 40}));
  EXPECT_EQ(toBottomLeft(QPointF(5, 30), 100), QPointF(5, 70));
}

TEST(ViewGeometry, PixelsPerInchAlongTheLongerSide) {
  EXPECT_DOUBLE_EQ(labelPixelsPerInch(500, 700, 5, 7), 100);
  EXPECT_DOUBLE_EQ(labelPixelsPerInch(700, 500, 7, 5), 100);
  // Without a size in inches the answer is 0, not a division by zero.
  EXPECT_DOUBLE_EQ(labelPixelsPerInch(700, 500, 0, 0), 0);
}

class MainWindowZoom : public ::testing::Test {
 protected:
  void SetUp() override {
    si = std::make_unique<SystemInfo>();
    si->iOutputPixelWidth = 1000;
    si->iOutputPixelHeight = 1400;
    window.setSystemInfo(*si, input);
    window.show();
    // Resizing comes last, when the composition is set, so that the view is fitted to the output's
    // proportions.
    window.resize(1200, 880);
  }
  QSize viewSize() const { return window.mainView()->size(); }

  std::unique_ptr<SystemInfo> si;
  ViewInput input;
  MainViewController window;
};

TEST_F(MainWindowZoom, HomeFitsTheViewAndPlacesTheScrollViewFromTheBottom) {
  EXPECT_EQ(viewSize(), QSize(571, 800));
  // 10 points above the bottom edge: 70 below the top.
  EXPECT_EQ(window.mainScrollView()->geometry(), QRect(314, 70, 571, 800));
  // Output pixels per view point, from the whole height of 800.
  EXPECT_DOUBLE_EQ(window.mainView()->screenZoom(), 1400.0 / 800);
}

TEST_F(MainWindowZoom, ResizeRefitsUntilMagnifiedThenKeepsTheSize) {
  window.resize(1000, 680);
  // 600 / 1400 x 1000 = 428.57 is cut to 428, not rounded.
  EXPECT_EQ(viewSize(), QSize(428, 600));
  window.setZoomMagnify();
  const QSize magnified = viewSize();
  // One step is a factor of 1.1 on the unrounded size: 471.43 x 660.
  EXPECT_EQ(magnified, QSize(471, 660));
  window.resize(1100, 780);
  EXPECT_EQ(viewSize(), magnified);
  window.setZoomHome();
  // Home fits to the window as it is now, 1100 x 780, not to the size it had before magnifying:
  // 700 high and 500 wide.
  EXPECT_EQ(viewSize(), QSize(500, 700));
}

TEST_F(MainWindowZoom, RadioKeysChooseTheMouseMode) {
  const auto click = [&](const char* name) {
    window.findChild<QAbstractButton*>(name)->click();
    return input.iEventMouseMode.load();
  };
  EXPECT_EQ(input.iEventMouseMode.load(), 1);
  // The order of the clicks matters, because each key changes one half of the choice and keeps the
  // other. Scaling adds 1 to the mode of its target, 1 for the foreground, 3 for the background
  // and 5 for the text, so choosing the background while scaling gives 4.
  EXPECT_EQ(click("radioEventScale"), 2);
  EXPECT_EQ(click("radioEventBackground"), 4);
  EXPECT_EQ(click("radioEventMove"), 3);
  EXPECT_EQ(click("radioEventMoveText"), 5);
  EXPECT_EQ(click("radioEventScale"), 6);
  EXPECT_EQ(click("radioEventForeground"), 2);
  EXPECT_EQ(window.mouseMode(), 2);
}

}  // namespace
}  // namespace plovik::test
