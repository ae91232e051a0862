/*
 * Checks how the rotation page turns a click into a layer's angle, a request to decode that layer
 * again and a new state of the cells. A cell's keyEquivalent property decides which layer is
 * turned and by how much. The page then shows the stored angles, so a cell lights up because of
 * its layer's angle and not because it was clicked. Flip and tilt act on the active layer and also
 * ask for a new decode through bOrgFileChange.
 */
#include <set>
#include <string>

#include "PagesFixture.h"

namespace plovik::test {
namespace {

// Three groups: one fixed to the foreground, one fixed to the background, and a plain one that
// follows the active layer. Only the plain group has a cell for 180.
const char* const kRotationCells[] = {"b0ForegroundRadiobuttonFP",
                                      "b90ForegroundRadiobuttonFP",
                                      "b270ForegroundRadiobuttonFP",
                                      "b0BackgroundRadiobuttonFP",
                                      "b90BackgroundRadiobuttonFP",
                                      "b270BackgroundRadiobuttonFP",
                                      "b0Radiobutton",
                                      "b90Radiobutton",
                                      "b180Radiobutton",
                                      "b270Radiobutton"};

// One click and the complete state expected after it. cellsOn lists each cell that must be on; a
// cell of kRotationCells missing from it must be off.
struct RotationCase {
  const char* cell;
  const char* key;
  int activeBitmap;
  double foregroundRotate, backgroundRotate;
  bool foregroundDecode, backgroundDecode;
  std::set<std::string> cellsOn;
};

class RotationKeys : public PagesFixture, public ::testing::WithParamInterface<RotationCase> {};

TEST_P(RotationKeys, SetTheLayerAngleTheDecodeFlagsAndTheCells) {
  const RotationCase& c = GetParam();
  si->iActiveBitmap = c.activeBitmap;
  foreground().fRotate = background().fRotate = 0;
  pages.UpdateAllUI();
  // Cleared after the refresh, so that a flag found raised below comes from the click.
  foreground().bOrgFileChange = background().bOrgFileChange = false;
  const int before = requests();

  QAbstractButton* cell = button(kRotationItem, c.cell);
  ASSERT_NE(cell, nullptr);
  // The handler acts on this property, not on the widget's name, so a wrong key would turn the
  // wrong layer. Checking it first gives a clearer failure than a wrong angle.
  ASSERT_EQ(cell->property("keyEquivalent").toString(), QString(c.key));
  cell->click();

  EXPECT_EQ(foreground().fRotate, c.foregroundRotate);
  EXPECT_EQ(background().fRotate, c.backgroundRotate);
  // The turned layer and the active layer are both marked for decoding. They are often the same
  // one; when they differ, both flags are raised.
  EXPECT_EQ(foreground().bOrgFileChange, c.foregroundDecode);
  EXPECT_EQ(background().bOrgFileChange, c.backgroundDecode);
  // One request per click, even when two layers have to be decoded.
  EXPECT_EQ(requests(), before + 1);
  for (const char* name : kRotationCells)
    EXPECT_EQ(button(kRotationItem, name)->isChecked(), c.cellsOn.count(name) == 1) << name;
}

// In the second case key 3 turns the foreground to 270 while the background is active: both layers
// are decoded, and the plain group shows 0 because the background has not turned. In the 180 case
// the foreground group has no cell for the angle and stays empty. The index in the test name keeps
// names unique, which GoogleTest requires, if a cell is listed twice.
INSTANTIATE_TEST_SUITE_P(
    Table, RotationKeys,
    ::testing::Values(
        RotationCase{"b90ForegroundRadiobuttonFP",
                     "2",
                     0,
                     90,
                     0,
                     true,
                     false,
                     {"b90ForegroundRadiobuttonFP", "b0BackgroundRadiobuttonFP", "b90Radiobutton"}},
        RotationCase{"b270ForegroundRadiobuttonFP",
                     "3",
                     1,
                     270,
                     0,
                     true,
                     true,
                     {"b270ForegroundRadiobuttonFP", "b0BackgroundRadiobuttonFP", "b0Radiobutton"}},
        RotationCase{"b90BackgroundRadiobuttonFP",
                     "5",
                     0,
                     0,
                     90,
                     true,
                     true,
                     {"b0ForegroundRadiobuttonFP", "b90BackgroundRadiobuttonFP", "b0Radiobutton"}},
        RotationCase{"b270BackgroundRadiobuttonFP",
                     "6",
                     1,
                     0,
                     270,
                     false,
                     true,
                     {"b0ForegroundRadiobuttonFP", "b270BackgroundRadiobuttonFP", "b270Radiobutton"}},
        RotationCase{
            "b180Radiobutton", "9", 0, 180, 0, true, false, {"b0BackgroundRadiobuttonFP", "b180Radiobutton"}},
        RotationCase{"b270Radiobutton",
                     "a",
                     1,
                     0,
                     270,
                     false,
                     true,
                     {"b0ForegroundRadiobuttonFP", "b270BackgroundRadiobuttonFP", "b270Radiobutton"}},
        RotationCase{"b90Radiobutton",
                     "8",
                     1,
                     0,
                     90,
                     false,
                     true,
                     {"b0ForegroundRadiobuttonFP", "b90BackgroundRadiobuttonFP", "b90Radiobutton"}}),
    [](const auto& info) { return std::string(info.param.cell) + "_" + std::to_string(info.index); });

using RotationPageTest = PagesFixture;

TEST_F(RotationPageTest, AnUnknownKeyRotatesNothingButStillDecodesTheActiveLayer) {
  foreground().bOrgFileChange = background().bOrgFileChange = false;
  QAbstractButton* cell = button(kRotationItem, "b90Radiobutton");
  // Replacing the key leaves a working cell whose click stands for no angle.
  cell->setProperty("keyEquivalent", "z");
  cell->click();
  EXPECT_EQ(foreground().fRotate, 0);
  EXPECT_TRUE(foreground().bOrgFileChange);
  EXPECT_FALSE(background().bOrgFileChange);
  // The click itself would check the 90 cell. The page must then go back to the stored angle, 0.
  EXPECT_TRUE(button(kRotationItem, "b0Radiobutton")->isChecked());
}

TEST_F(RotationPageTest, FlipAndTiltDecodeTheActiveLayerAgainAndResetClearsAllThree) {
  si->iActiveBitmap = 1;
  pages.UpdateAllUI();
  background().bOrgFileChange = false;
  button(kRotationItem, "bFlipButton")->click();
  EXPECT_TRUE(background().bFlipHorz);
  // Reading and clearing the flag in one step lets the tilt below prove that it raises the flag by
  // itself.
  EXPECT_TRUE(background().bOrgFileChange.exchange(false));
  // The tilt slider counts in tenths and is shifted by 90 degrees: 1000 / 10 - 90 = 10. Level is
  // therefore 900, the position expected after the reset.
  slider(kRotationItem, "sliderTilt")->setValue(1000);
  EXPECT_DOUBLE_EQ(background().fTilt, 10);
  EXPECT_TRUE(background().bOrgFileChange.exchange(false));
  // Gives the reset a rotation to clear besides the flip and the tilt.
  button(kRotationItem, "b90Radiobutton")->click();

  button(kRotationItem, "buttonRotationReset")->click();
  EXPECT_FALSE(background().bFlipHorz);
  EXPECT_EQ(background().fRotate, 0);
  EXPECT_EQ(background().fTilt, 0);
  EXPECT_TRUE(background().bOrgFileChange);
  EXPECT_FALSE(button(kRotationItem, "bFlipButton")->isChecked());
  EXPECT_EQ(slider(kRotationItem, "sliderTilt")->value(), 900);
  EXPECT_TRUE(button(kRotationItem, "b0Radiobutton")->isChecked());
  EXPECT_TRUE(button(kRotationItem, "bRotateBackgroundRadiobutton")->isChecked());
}

TEST_F(RotationPageTest, ARotationOfNoCellsAngleLeavesItsGroupOff) {
  // No cell stands for 45. The background's 180 has a cell only in the plain group, and that group
  // follows the active foreground, so all three groups stay empty.
  foreground().fRotate = 45;
  background().fRotate = 180;
  pages.UpdateAllUI();
  for (const char* name : kRotationCells) EXPECT_FALSE(button(kRotationItem, name)->isChecked()) << name;
}

}  // namespace
}  // namespace plovik::test
