/*
 * Checks colour-range selection from its distance formula up through the editor to the brush panel
 * and the main window. A picked colour and a tolerance decide which pixels are protected; those
 * get 0 in the mask and a checker in the composite, while a snapshot keeps their true colour.
 * Selecting therefore changes the composite itself, and a selection has to be lifted before pixels
 * are rewritten or judged afresh. The window tests follow the marked composite through leaving,
 * saving, painting, undo and replay.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QSlider>
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "ui/editor/EditorFixture.h"
#include "ui/editor/EditorWindowFixture.h"
#include "engine/Color.h"
#include "model/ImageFileType.h"
#include "model/PixelBuffer.h"
#include "support/PumpEvents.h"
#include "ui/editor/ColorRangeSelection.h"

namespace plovik::test {
namespace {

// Copies row by row and takes 4 bytes per pixel, so any padding between rows stays out of the
// comparison.
std::vector<std::uint8_t> bytesOf(const PixelBuffer& buffer) {
  std::vector<std::uint8_t> bytes;
  for (int y = 0; y < buffer.height(); ++y)
    bytes.insert(bytes.end(), buffer.row(y), buffer.row(y) + 4 * static_cast<std::size_t>(buffer.width()));
  return bytes;
}

// Fills columns x0 up to but not including x1 over the full height, so two calls that meet at
// kWidth / 2 neither overlap nor leave a gap.
void fillRect(PixelBuffer& buffer, int x0, int x1, Rgba8 colour) {
  for (int y = 0; y < buffer.height(); ++y)
    for (int x = x0; x < x1; ++x) {
      std::uint8_t* p = buffer.row(y) + 4 * x;
      p[0] = colour.red;
      p[1] = colour.green;
      p[2] = colour.blue;
      p[3] = colour.alpha;
    }
}

// Saturation is equal within each pair, so only value and hue add to these numbers. Values 100 and
// 200 give 100 / 2 = 50. Hues 10 and 350 differ by 340, which folds to 20 and counts double as 40.
// Hue 359.4 is cut to 359, folds to 1 and gives 2.
TEST(SelectionDistance, WeighsHalfValuesTwiceTheFoldedHueAndSaturationHundredths) {
  struct Case {
    Rgb colour, picked;
    double distance;
  };
  const Case cases[] = {
      {{100, 50, 50}, {200, 100, 100}, 50},  // values 100 and 200, same hue and saturation
      {{240, 40, 0}, {240, 0, 40}, 40},      // hues 10 and 350: 20 apart
      {{240, 0, 0}, {0, 236, 240}, 358},     // hues 0 and 181: 179 apart
      {{240, 0, 0}, {0, 240, 240}, 360},     // hues 0 and 180
      {{200, 100, 100}, {200, 100, 101}, 2}, // hue 0 and 359.4, whose integer part is 359
  };
  for (const Case& c : cases) {
    const HsvDelta picked = rgb_to_hsv(c.picked.red, c.picked.green, c.picked.blue);
    EXPECT_DOUBLE_EQ(selectionDistance(rgb_to_hsv(c.colour.red, c.colour.green, c.colour.blue), picked.hue,
                                       picked.saturation, picked.value),
                     c.distance);
  }
}

// Works on the editor directly, without the panel. SetUp opens it because a pick on a closed
// editor selects nothing.
class SelectionTest : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    ASSERT_TRUE(editor.open());
  }
  PixelBuffer& combined() { return *si->pCombinedBitmapInfo->pBitmapData; }
  PixelBuffer& background() { return *si->pBackgroundBitmapInfo->pBitmapData; }
  // The selection brush picks colour and judges the composite by it.
  void pick(Rgba8 colour, double tolerance, bool invert = false) {
    // Lifting an earlier selection puts the true colours back, so the new pick isn't judged on
    // checker pixels.
    editor.DeselectColorRange();
    editor.iActiveButton = kSelectBrushSlot;
    GUI_BrushInfo& brush = editor.oBrushInfo[kSelectBrushSlot];
    brush.red = colour.red;
    brush.green = colour.green;
    brush.blue = colour.blue;
    brush.bCheckBoxValue = invert;
    // Mode, tolerance and invert flag must be in place before updateSelectColor, which takes the
    // brush's colour and runs the selection with them.
    editor.iSelectionMode = 2;
    editor.dSelectTolerance = tolerance;
    editor.updateSelectColor();
  }
  int protectedCount() const {
    // The mask holds 0 for a protected pixel and 1 for an open one, so the zeros are counted.
    return static_cast<int>(std::count(editor.pMaskSelection.begin(), editor.pMaskSelection.end(), 0));
  }
  std::array<int, 3> colourAt(int x, int y) {
    const std::uint8_t* p = combined().row(y) + 4 * x;
    return {p[0], p[1], p[2]};
  }
  // A composite of many colours, with a matte of many values.
  void fillVaried() {
    // The fixed seed repeats the same sequence on each run. The top byte of the state is used
    // because the low bits of such a generator repeat after short cycles.
    std::uint32_t state = 12345;
    const auto next = [&] { return static_cast<std::uint8_t>((state = state * 1664525u + 1013904223u) >> 24); };
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        setCombined(x, y, next(), next(), next());
        background().row(y)[4 * x + 3] = next();
      }
  }
};

TEST_F(SelectionTest, ProtectsWithinTheToleranceOrOutsideItWhenInverted) {
  fillPixels(combined(), {100, 50, 50, 255});
  struct Case {
    double tolerance;
    bool invert;
    int protectedPixels;
  };
  const int all = kWidth * kHeight;
  // The composite lies at distance 50 from the picked colour: the values differ by 100, while hue
  // and saturation agree. Tolerance 0.20 reaches that and 0.19 falls short, and inverting swaps
  // both results.
  for (const Case& c : {Case{0.20, false, all}, Case{0.19, false, 0}, Case{0.20, true, 0}, Case{0.19, true, all}}) {
    SCOPED_TRACE(std::to_string(c.tolerance) + (c.invert ? " inverted" : ""));
    pick({200, 100, 100, 255}, c.tolerance, c.invert);
    EXPECT_TRUE(editor.bSelected);
    EXPECT_EQ(editor.bInvertSelection, c.invert);
    EXPECT_EQ(protectedCount(), c.protectedPixels);
  }

  // At tolerance 0 only the picked colour itself.
  editor.DeselectColorRange();
  // The last pass of the loop left the composite marked. Without the lift above, pick would
  // restore its snapshot over these two pixels and erase them.
  setCombined(3, 4, 200, 100, 100);
  setCombined(5, 4, 200, 100, 101);
  pick({200, 100, 100, 255}, 0);
  // The pixel at (5, 4) differs by 1 in blue, which makes a distance of 2, so tolerance 0 leaves
  // it open.
  EXPECT_EQ(protectedCount(), 1);
  EXPECT_EQ(editor.pMaskSelection[4 * kWidth + 3], 0);
  pick({200, 100, 100, 255}, 0, true);
  EXPECT_EQ(protectedCount(), all - 1);
}

TEST_F(SelectionTest, MarksProtectedPixelsWithATenPixelCheckerClamped) {
  fillPixels(combined(), {230, 40, 40, 255});
  pick({230, 40, 40, 255}, 0);
  // An even sum of x / 10 and y / 10 darkens by 50 and an odd one lightens by 50. So 40 - 50 stops
  // at 0, 230 + 50 stops at 255, and (39, 29) gives 3 + 2 = 5, a lighter field.
  const std::array<int, 3> darker{180, 0, 0}, lighter{255, 90, 90};
  EXPECT_EQ(colourAt(0, 0), darker);
  EXPECT_EQ(colourAt(9, 0), darker);
  EXPECT_EQ(colourAt(10, 0), lighter);
  EXPECT_EQ(colourAt(0, 10), lighter);
  EXPECT_EQ(colourAt(10, 10), darker);
  EXPECT_EQ(colourAt(39, 29), lighter);
  // The snapshot holds the true colour of each protected pixel.
  const PLVPixel saved = editor.oSnapShot[10];
  const std::array<int, 3> savedColour{saved.red, saved.green, saved.blue}, trueColour{230, 40, 40};
  EXPECT_EQ(savedColour, trueColour);
  // Lifting, selecting and marking inside pick add up to a single redraw.
  EXPECT_EQ(host.redraws, 1);
}

TEST_F(SelectionTest, LiftingItOrModeFourRestoresColourAndMatteExactly) {
  fillVaried();
  const std::vector<std::uint8_t> colours = bytesOf(combined()), matte = bytesOf(background());
  pick({120, 120, 120, 255}, 0.35);
  // Both protected and open pixels must exist, or the restore would be tried only on an untouched
  // or a fully marked picture.
  ASSERT_GT(protectedCount(), 0);
  ASSERT_LT(protectedCount(), kWidth * kHeight);
  EXPECT_NE(bytesOf(combined()), colours);

  editor.DeselectColorRange();
  EXPECT_FALSE(editor.bSelected);
  EXPECT_EQ(protectedCount(), 0);
  EXPECT_EQ(bytesOf(combined()), colours);
  EXPECT_EQ(bytesOf(background()), matte);

  pick({120, 120, 120, 255}, 0.35);
  // Mode 4 stands for no selection. Storing it is not enough; the call to changeSelectionRedue
  // applies it and lifts the checker.
  editor.iSelectionMode = 4;
  editor.changeSelectionRedue(35, 35);
  EXPECT_FALSE(editor.bSelected);
  EXPECT_EQ(protectedCount(), 0);
  EXPECT_EQ(bytesOf(combined()), colours);
  EXPECT_EQ(bytesOf(background()), matte);
}

TEST_F(SelectionTest, ManyThreadsGiveTheBytesOfOne) {
  fillVaried();
  pick({200, 60, 90, 255}, 0.3);
  // The pick serves to store colour, mode and tolerance. Its marks are lifted so that both direct
  // runs start from the same unmarked composite.
  editor.DeselectColorRange();
  editor.selectColorRangeOn(1);
  const std::vector<std::uint8_t> colours = bytesOf(combined());
  const std::vector<std::uint8_t> mask = editor.pMaskSelection;
  ASSERT_GT(protectedCount(), 0);
  editor.DeselectColorRange();
  editor.selectColorRangeOn(0);
  EXPECT_EQ(bytesOf(combined()), colours);
  EXPECT_EQ(editor.pMaskSelection, mask);
}

TEST_F(SelectionTest, ModeZeroJudgesTheAdjustedForeground) {
  // The composite is one grey; the foreground holds a dark green shirt left and the backdrop right.
  fillPixels(combined(), {128, 128, 128, 255});
  PixelBuffer& foreground = *si->pForegroundBitmapInfo->pBitmapData;
  fillRect(foreground, 0, kWidth / 2, {30, 120, 60, 255});
  fillRect(foreground, kWidth / 2, kWidth, {60, 210, 70, 255});
  editor.close();
  ASSERT_TRUE(editor.open());  // binds the keyer to the new foreground
  // The pick uses the keyer's adjusted colour and not the raw 30, 120, 60, because mode 0 compares
  // adjusted foreground colours.
  const Rgba8 shirt = editor.keyer->colorAdj(2, 2).foreground;
  pick(shirt, 0.1);
  // Mode 2 judges the grey composite, which is too far from the shirt's colour. The same picked
  // colour protects the left half once mode 0 looks at the foreground instead.
  EXPECT_EQ(protectedCount(), 0);

  editor.DeselectColorRange();
  editor.iSelectionMode = 0;
  editor.SelectColorRange();
  EXPECT_EQ(protectedCount(), kWidth * kHeight / 2);
  EXPECT_EQ(editor.pMaskSelection[5 * kWidth + 3], 0);
  EXPECT_EQ(editor.pMaskSelection[5 * kWidth + kWidth - 3], 1);
}

TEST_F(SelectionTest, NothingIsSelectedWhileClosed) {
  fillPixels(combined(), {100, 50, 50, 255});
  editor.close();
  const std::vector<std::uint8_t> colours = bytesOf(combined());
  pick({100, 50, 50, 255}, 0.5);
  EXPECT_FALSE(editor.bSelected);
  EXPECT_EQ(bytesOf(combined()), colours);
  // The picked colour is stored even while closed: 100, 50, 50 has hue 0 and value 100.
  EXPECT_EQ(editor.HSelectColor, 0);
  EXPECT_EQ(editor.VSelectColor, 100);
}

// The brush panel and the main window, through their forms: a dark green shirt on the left, the new
// background where the backdrop was on the right.
class SelectionPanelTest : public EditorWindowTest {
 protected:
  void SetUp() override {
    EditorWindowTest::SetUp();
    fillRect(combined(), 0, kWidth / 2, {30, 120, 60, 255});
    fillRect(combined(), kWidth / 2, kWidth, {90, 140, 220, 255});
    // Taken before anything is marked, so a test can tell a restored composite from one that still
    // carries the checker.
    original = bytesOf(combined());
  }
  PixelBuffer& combined() { return *si->pCombinedBitmapInfo->pBitmapData; }
  bool shirtProtected() { return editor().pMaskSelection[5 * kWidth + 3] == 0; }
  bool backdropProtected() { return editor().pMaskSelection[5 * kWidth + kWidth - 3] == 0; }
  // Needs the selection brush to be active, because the eye-dropper fills the active brush. A
  // quarter of the width lies in the shirt's half.
  void pickShirt() {
    click("genEditEyeDropper");
    clickView(QPoint(view().width() / 4, view().height() / 2));
  }
  std::vector<std::uint8_t> original;
};

TEST_F(SelectionPanelTest, ThePickedShirtIsProtectedAndInvertingFlipsIt) {
  enter();
  click("bSELECT_BUTTON");
  click("radioCombineSelect");
  outlet<QSlider>("editSliderGen")->setValue(10);
  pickShirt();
  EXPECT_EQ(editor().oBrushInfo[kSelectBrushSlot].red, 30);
  EXPECT_TRUE(editor().bSelected);
  // The two colours are far apart: hues 140 and 216 alone add 2 * 76 = 152, while even a tolerance
  // of 0.20 covers little more than 50. The slider at 10 therefore splits them cleanly.
  EXPECT_TRUE(shirtProtected());
  EXPECT_FALSE(backdropProtected());

  click("genEditCheckbox");
  EXPECT_FALSE(shirtProtected());
  EXPECT_TRUE(backdropProtected());

  click("radioNoSelect");
  EXPECT_FALSE(editor().bSelected);
  EXPECT_EQ(bytesOf(combined()), original);
}

TEST_F(SelectionPanelTest, LeavingLiftsTheCheckerAndEnteringStartsWithoutSelection) {
  enter();
  click("bSELECT_BUTTON");
  click("radioCombineSelect");
  outlet<QSlider>("editSliderGen")->setValue(10);
  pickShirt();
  ASSERT_TRUE(shirtProtected());
  leave();
  EXPECT_FALSE(editor().bSelected);
  EXPECT_EQ(bytesOf(combined()), original);

  // While closed the controls only store their choices.
  click("radioNoSelect");
  click("radioCombineSelect");
  EXPECT_EQ(bytesOf(combined()), original);
  EXPECT_FALSE(editor().bSelected);

  enter();
  EXPECT_FALSE(editor().bSelected);
  // Entering sets the mode back to 4 and moves the radio button with it, although the combine
  // radio was clicked last while closed.
  EXPECT_EQ(editor().iSelectionMode, 4);
  EXPECT_TRUE(outlet<QAbstractButton>("radioNoSelect")->isChecked());
  EXPECT_FALSE(shirtProtected());
  EXPECT_EQ(bytesOf(combined()), original);

  // The tolerance and the picked colour stay for the next selection.
  click("radioCombineSelect");
  EXPECT_TRUE(shirtProtected());
  EXPECT_FALSE(backdropProtected());
}

TEST_F(SelectionPanelTest, AFileSavedWhileSelectedHoldsNoChecker) {
  enter();
  click("bSELECT_BUTTON");
  click("radioCombineSelect");
  pickShirt();
  ASSERT_TRUE(shirtProtected());
  const std::vector<std::uint8_t> marked = bytesOf(combined());
  const std::string path = home.root().string() + "/saved.png";
  ASSERT_TRUE(si->saveImageToDisk(path, kImageFilePng, kExportFullResolution));
  // RGBA8888 has the byte order of the pixel buffer, so the rows can be compared directly.
  const QImage saved = QImage(QString::fromStdString(path)).convertToFormat(QImage::Format_RGBA8888);
  ASSERT_EQ(saved.size(), QSize(kWidth, kHeight));
  for (int y = 0; y < kHeight; ++y)
    EXPECT_TRUE(std::equal(original.begin() + 4 * kWidth * y, original.begin() + 4 * kWidth * (y + 1),
                           saved.constScanLine(y)))
        << "row " << y;
  // The editor shows the selection as before.
  EXPECT_TRUE(editor().bSelected);
  EXPECT_EQ(bytesOf(combined()), marked);
}

TEST_F(SelectionPanelTest, StrokesAndTheirUndoLeaveProtectedPixelsMarked) {
  enter();
  click("bSELECT_BUTTON");
  click("radioCombineSelect");
  outlet<QSlider>("editSliderGen")->setValue(10);
  pickShirt();
  ASSERT_TRUE(shirtProtected());
  const std::vector<std::uint8_t> marked = bytesOf(combined());

  // A full-strength paint stroke over the whole output.
  click("bPAINT_BUTTON");
  // At full radius and hardness the stroke reaches the whole output, rows 0 and 29 included. An
  // unchanged left half then comes from the mask and not from a stroke that missed it.
  outlet<QSlider>("editSliderRadius")->setValue(100);
  outlet<QSlider>("editSliderHard")->setValue(100);
  QTest::mousePress(&view(), Qt::LeftButton, {}, QPoint(view().width() / 4, view().height() / 2));
  QTest::mouseMove(&view(), QPoint(view().width() * 3 / 4, view().height() / 2));
  QTest::mouseRelease(&view(), Qt::LeftButton, {}, QPoint(view().width() * 3 / 4, view().height() / 2));
  const auto leftHalf = [](const std::vector<std::uint8_t>& bytes, int y) {
    const auto row = bytes.begin() + 4 * kWidth * y;
    return std::vector<std::uint8_t>(row, row + 4 * kWidth / 2);
  };
  const auto rightHalf = [](const std::vector<std::uint8_t>& bytes, int y) {
    const auto row = bytes.begin() + 4 * kWidth * y + 4 * kWidth / 2;
    return std::vector<std::uint8_t>(row, row + 4 * kWidth / 2);
  };
  const std::vector<std::uint8_t> painted = bytesOf(combined());
  for (const int y : {0, 15, 29}) {
    SCOPED_TRACE(y);
    EXPECT_EQ(leftHalf(painted, y), leftHalf(marked, y));
    EXPECT_NE(rightHalf(painted, y), rightHalf(marked, y));
  }
  EXPECT_TRUE(shirtProtected());
  EXPECT_FALSE(backdropProtected());

  mainWindow.undo();
  EXPECT_TRUE(editor().bSelected);
  EXPECT_TRUE(shirtProtected());
  // Undo goes back to the composite with its checker, not to the unmarked one, since the selection
  // is still on.
  EXPECT_EQ(bytesOf(combined()), marked);
  mainWindow.redo();
  EXPECT_EQ(bytesOf(combined()), painted);
}

TEST_F(SelectionPanelTest, ReplayingThePickSelectsTheShirtAgain) {
  enter();
  click("bSELECT_BUTTON");
  click("radioCombineSelect");
  outlet<QSlider>("editSliderGen")->setValue(10);
  pickShirt();
  const std::vector<std::uint8_t> mask = editor().pMaskSelection;
  leave();

  // Another colour and no selection since; the replay puts the recorded ones back.
  enter();
  // The selection brush is still active from the first opening, so this pick overwrites its red
  // with the backdrop's 90.
  click("genEditEyeDropper");
  clickView(QPoint(view().width() * 3 / 4, view().height() / 2));
  ASSERT_EQ(editor().oBrushInfo[kSelectBrushSlot].red, 90);
  click("radioNoSelect");
  ASSERT_FALSE(editor().bSelected);
  click("buttonReplay");
  ASSERT_TRUE(pumpUntil([&] { return !view().isReplaying(); }));
  EXPECT_TRUE(editor().bSelected);
  EXPECT_EQ(editor().iSelectionMode, 2);
  EXPECT_EQ(editor().oBrushInfo[kSelectBrushSlot].red, 30);
  EXPECT_EQ(editor().pMaskSelection, mask);
}

}  // namespace
}  // namespace plovik::test
