/*
 * Checks the brush editor without a window: the brush table is filled and read directly, while the
 * editor gets strokes and keys through its replay methods and the fixture's host and probe record
 * what follows. Positions go in as view points with y counted from the bottom; the zoom scales
 * them, and y is then taken from the output height to reach a pixel row. Stroke and colour tests
 * open the editor first, since a closed one drops both.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "ui/editor/EditorFixture.h"

namespace plovik::test {
namespace {

TEST(BrushTable, SlotsHoldTheirBrushesWithThePanelTextsAsTheyStand) {
  BrushTable table;
  fillBrushTable(table);
  const struct {
    int slot;
    const char* name;
    const char* sliderText;
    bool color, slider, checkbox, checked;
    int red, green, blue;
    double general;
  } rows[] = {
      {1, "Blend Foreground", "Blend", false, true, false, false, 0, 0, 0, 0.5},
      {2, "Paint", "Tolerance", true, false, true, false, 40, 40, 150, 0.5},
      {4, "Restore Foreground", "Not active for Restor", false, false, true, true, 0, 0, 0, 0},
      {7, "Remove Green Spill", "Sample Radius", false, false, false, false, 180, 140, 90, 0.5},
      {10, "Blend Edge", "Edge Sample", false, true, false, false, 0, 0, 0, 0.25},
      {15, "Copy", "Edge Sample", false, false, true, false, 0, 0, 0, 0.5},
      {17, "Paint", "Tolerance", true, true, true, false, 40, 40, 150, 0.25},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.slot);
    const GUI_BrushInfo& brush = table[static_cast<std::size_t>(row.slot)];
    EXPECT_EQ(brush.sBrushName, row.name);
    EXPECT_EQ(brush.sSliderText, row.sliderText);
    EXPECT_EQ(brush.bColorEnabled, row.color);
    EXPECT_EQ(brush.bSliderEnabled, row.slider);
    EXPECT_EQ(brush.bCheckBoxEnabled, row.checkbox);
    EXPECT_EQ(brush.bCheckBoxValue, row.checked);
    EXPECT_EQ((std::vector<int>{brush.red, brush.green, brush.blue}),
              (std::vector<int>{row.red, row.green, row.blue}));
    EXPECT_DOUBLE_EQ(brush.dBrushSlider, row.general);
    EXPECT_DOUBLE_EQ(brush.dRadius, 0.25);
    EXPECT_DOUBLE_EQ(brush.dHardness, 0.5);
    EXPECT_DOUBLE_EQ(brush.dTransparency, 1.0);
  }
  // The packed colour holds red, green and blue below a top byte of 0xFF: 40, 40, 150 is 0x28,
  // 0x28, 0x96. Slot 17 has the same three components yet a packed value of 0, so lColor can't
  // stand in for them.
  EXPECT_EQ(table[2].lColor, 0xFF282896);
  EXPECT_EQ(table[7].lColor, 0xFFB48C5A);
  EXPECT_EQ(table[17].lColor, 0);
  for (int unused : {0, 12, 18, 19}) {
    EXPECT_EQ(table[static_cast<std::size_t>(unused)].sBrushName, "");
    EXPECT_EQ(table[static_cast<std::size_t>(unused)].dRadius, 0);
    EXPECT_EQ(brushKeyForSlot(unused), 0);
  }
}

TEST(BrushTable, CopySettingTakesEverythingButTheTexts) {
  BrushTable table;
  fillBrushTable(table);
  GUI_BrushInfo copy = table[1];
  // Slots 1 and 17 differ in each setting read below, so one left out would show: blue goes from 0
  // to 150, the slider from 0.5 to 0.25, and both flags from false to true.
  copy.copySetting(table[17]);
  EXPECT_EQ(copy.sBrushName, "Blend Foreground");
  EXPECT_EQ(copy.sSliderMin, "Background");
  EXPECT_EQ(copy.blue, 150);
  EXPECT_DOUBLE_EQ(copy.dBrushSlider, 0.25);
  EXPECT_TRUE(copy.bCheckBoxEnabled);
  EXPECT_TRUE(copy.bColorEnabled);
}

struct DabCase {
  QPoint from, to;
  std::vector<QPoint> dabs;
};

// The step is 5 along the axis with the larger change; the other coordinate follows in proportion
// and loses its fraction. From (100, 100) to (103, 112) the dabs have y 100, 105 and 110, with x
// 101.25 and 102.5 cut to 101 and 102. The next, 115, would pass the end, so the end gets no dab.
// A drag of no length places none and asks for no redraw.
TEST_F(EditorTest, DragPlacesDabsATenthOfTheDiameterApartAlongTheLongerAxis) {
  ASSERT_TRUE(editor.open());
  const DabCase cases[] = {
      {{100, 100}, {100, 112}, {{100, 100}, {100, 105}, {100, 110}}},
      {{100, 100}, {103, 112}, {{100, 100}, {101, 105}, {102, 110}}},
      {{100, 100}, {112, 103}, {{100, 100}, {105, 101}, {110, 102}}},
      {{112, 103}, {100, 100}, {{112, 103}, {107, 101}, {102, 100}}},
      {{100, 100}, {88, 100}, {{100, 100}, {95, 100}, {90, 100}}},
      {{100, 100}, {100, 100}, {}},
  };
  for (const DabCase& c : cases) {
    editor.dabs.clear();
    host.rects.clear();
    editor.mouseDrageReplay(c.from.x(), c.from.y(), c.to.x(), c.to.y());
    EXPECT_EQ(editor.dabs, c.dabs) << c.from.x() << "," << c.from.y() << " to " << c.to.x() << "," << c.to.y();
    // The path is redrawn widened by one and a half radii (30 points at radius 20, zoom 1) each side.
    if (!c.dabs.empty()) {
      ASSERT_EQ(host.rects.size(), 1u);
      EXPECT_DOUBLE_EQ(host.rects[0].x, std::min(c.from.x(), c.to.x()) - 30);
      EXPECT_DOUBLE_EQ(host.rects[0].width, std::abs(c.to.x() - c.from.x()) + 60);
    } else {
      EXPECT_TRUE(host.rects.empty());
    }
  }
}

// The step is 20 times the radius setting: 0.25 gives 5, while 0.01 would give 0.2 and is raised
// to 1, since a step of 0 would not advance along a drag.
TEST(StrokeStep, IsATenthOfTheDiameterAndAtLeastOne) {
  EXPECT_EQ(strokeStep(0.25), 5);
  EXPECT_EQ(strokeStep(1.0), 20);
  EXPECT_EQ(strokeStep(0.01), 1);
}

TEST_F(EditorTest, NothingActsOnTheBuffersWhileClosed) {
  // View point (5, 25) lies over output pixel (5, 30 - 25), the one coloured here, so a key C that
  // got through would turn the brush's red from 0 to 10.
  setCombined(5, 5, 10, 20, 30);
  editor.mouseDownReplay(5, kHeight - 5);
  editor.mouseDrageReplay(5, 25, 9, 25);
  editor.mouseUpReplay();
  for (char key : {'c', 'C', 'v', 'V', 'z', 'Z'}) editor.keyDownReplay(key, 5, kHeight - 5);
  EXPECT_TRUE(editor.dabs.empty());
  EXPECT_EQ(editor.saves, 0);
  EXPECT_EQ(editor.undos + editor.redos, 0);
  EXPECT_EQ(editor.activeBrush().red, 0);

  ASSERT_TRUE(editor.open());
  editor.keyDownReplay('z', 5, 5);
  editor.keyDownReplay('V', 5, 5);
  editor.keyDownReplay('f', 5, 5);
  editor.keyDownReplay('S', 5, 5);
  EXPECT_EQ(editor.undos, 1);
  EXPECT_EQ(editor.redos, 1);
  EXPECT_EQ(host.zoomHomes, 1);
  EXPECT_EQ(host.magnifies, 1);
}

TEST_F(EditorTest, OpensOnlyWhileTheWorkerIdlesAndOverBuffersOfTheOutputSize) {
  // The pending request is the first cause of refusal; idle() then removes it, so that the second
  // refusal comes from the buffer that is one row short.
  si->StartUpdate();
  EXPECT_FALSE(editor.open());
  EXPECT_FALSE(input.bShowCursor.load());
  idle();
  si->pCombinedBitmapInfo->pBitmapData = PixelBuffer::create(kWidth, kHeight - 1);
  EXPECT_FALSE(editor.open());
  EXPECT_FALSE(input.bShowCursor.load());
  si->pCombinedBitmapInfo->pBitmapData = PixelBuffer::create(kWidth, kHeight);
  setCombined(3, 4, 10, 20, 30);
  ASSERT_TRUE(editor.open());
  EXPECT_TRUE(input.bShowCursor.load());
  EXPECT_EQ(editor.pC, si->pCombinedBitmapInfo->pBitmapData);
  EXPECT_EQ(editor.pB, si->pBackgroundBitmapInfo->pBitmapData);
  EXPECT_EQ(editor.pMaskSelection, std::vector<std::uint8_t>(kWidth * kHeight, 1));
  EXPECT_EQ(editor.oSnapShot.size(), std::size_t{kWidth * kHeight});
  // Every row was touched and the snapshot taken from the composite.
  EXPECT_EQ(editor.oSnapShotTouch, std::vector<std::uint8_t>(kHeight, 0));
  // The snapshot is stored row by row, so pixel (3, 4) is at 4 * 40 + 3 = 163.
  const PLVPixel& taken = editor.oSnapShot[4 * kWidth + 3];
  EXPECT_EQ((std::vector<int>{taken.red, taken.green, taken.blue, taken.stroke}),
            (std::vector<int>{10, 20, 30, 0}));
  ASSERT_TRUE(editor.keyer.has_value());
  EXPECT_EQ(editor.keyer->removeGreenAreas, 40);
  EXPECT_EQ(editor.keyer->transparencyScaling, 70);
  editor.close();
  EXPECT_FALSE(input.bShowCursor.load());
  EXPECT_EQ(editor.pC, nullptr);
}

TEST_F(EditorTest, EnteringHandsTheRecordingOverForReplay) {
  si->pReplayBuffer[0] = {3, {7, 8, 0, 0}};
  si->pReplayBuffer[1] = {2, {}};
  si->iReplayBufferCount = 2;
  // The two items and their count go to the saved buffer and the live count returns to 0, so they
  // no longer count as part of the running recording.
  editor.handOverRecording();
  EXPECT_EQ(si->iReplayBufferSavedCount, 2);
  EXPECT_EQ(si->iReplayBufferCount, 0);
  EXPECT_EQ(si->pReplaySavedBuffer[0].iValues[1], 8);
  EXPECT_EQ(si->pReplaySavedBuffer[1].iType, 2);
}

TEST_F(EditorTest, KeyCTakesTheCombinedColourInsideTheOutputOnly) {
  ASSERT_TRUE(editor.open());
  host.zoom = 2;  // view point (3, 10) is output pixel (6, 30 - 20)
  setCombined(6, 10, 11, 22, 33);
  editor.keyDownReplay('c', 3, 10);
  EXPECT_EQ((std::vector<int>{editor.activeBrush().red, editor.activeBrush().green, editor.activeBrush().blue}),
            (std::vector<int>{11, 22, 33}));
  editor.keyDownReplay('c', 25, 10);  // x 50 lies past the output
  EXPECT_EQ(editor.activeBrush().red, 11);
}

TEST_F(EditorTest, MouseDownDabsOnceAtTheMouseAndMouseUpEndsTheStep) {
  ASSERT_TRUE(editor.open());
  editor.mouseDownReplay(12, 7);
  editor.mouseUpReplay();
  EXPECT_EQ(editor.dabs, (std::vector<QPoint>{{12, 7}}));
  EXPECT_EQ(editor.saves, 1);
  EXPECT_EQ(host.redraws, 2);
}

TEST_F(EditorTest, AnchorIsSetInOutputPixelsAndShownForTheCopyBrush) {
  ASSERT_TRUE(editor.open());
  // The anchor is stored without the copy brush too, at row 30 - 10 = 20, but its cursor stays
  // hidden until the key is pressed with that brush selected.
  editor.keyDownReplay('a', 4, 10);
  EXPECT_EQ(editor.dAnchorOrgX, 4);
  EXPECT_EQ(editor.dAnchorOrgY, 20);
  EXPECT_FALSE(editor.bShowAnchorCursor);
  editor.selectSlot(kCopyBrushSlot);
  editor.keyDownReplay('A', 5, 10);
  EXPECT_TRUE(editor.bShowAnchorCursor);
  EXPECT_TRUE(editor.bAnchorFirstTime);
  editor.keyDownReplay('A', -3, 10);
  EXPECT_EQ(editor.dAnchorOrgX, 5);
}

TEST_F(EditorTest, CursorAlternatesBlackAndWhiteOnTwoCirclesOfTheRadius) {
  ASSERT_TRUE(editor.open());
  // The radius counts output pixels; at two pixels to a view point the outer circle has radius 5,
  // which puts the first point at 20 + 5 = 25.
  editor.iRadius = 10;
  host.zoom = 2;
  const std::vector<CursorPoint> points = editor.cursorPoints(20, 20);
  ASSERT_GT(points.size(), 20u);
  EXPECT_EQ(points[0], (CursorPoint{25, 20, QColor(Qt::black)}));
  EXPECT_EQ(points[1].colour, QColor(Qt::white));
  // The colours alternate across the join of the two circles as well, since both lie in one list.
  for (std::size_t i = 1; i < points.size(); ++i) EXPECT_NE(points[i].colour, points[i - 1].colour);
  for (const CursorPoint& p : points) {
    const double distance = std::hypot(p.x - 20, p.y - 20);
    EXPECT_LE(distance, 5.0);
    EXPECT_GE(distance, 2.5);  // truncation pulls each coordinate in by less than one
  }
  EXPECT_TRUE(editor.cursorPoints(-1, 20).empty());
}

}  // namespace
}  // namespace plovik::test
