/*
 * Drives the macro and manual keying pages through their widgets and checks where each action
 * lands. Choices are stored in si, the seven slider values in the combined layer, and the pages
 * must then show both again. The macro turns its hair, shadow, transparency and green choices into
 * slider values, while a manual change stores its own value and switches the macro off through
 * bEZCombine. Either reset button switches it back on. Tests that write si directly call
 * UpdateAllUI, or click a widget, before they look at the cells.
 */
#include "PagesFixture.h"
#include "model/looks/KeyingMacro.h"
#include "ui/control/KeyingMacroPage.h"

namespace plovik::test {
namespace {

// The macro page's reset button is left out on purpose of this list: it has to stay clickable
// while these controls are disabled, because it is one way to enable them again.
const char* const kMacroControls[] = {"buttonHairRed",          "buttonHairBlack",
                                      "buttonHairBlond",        "buttonHairBrown",
                                      "buttonHairGray",         "buttonHairAuto",
                                      "buttonTransparencyLess", "buttonTransparencyNormal",
                                      "buttonTransparencyMore", "buttonShadowsNone",
                                      "buttonShadowsSome",      "buttonShadowsDark",
                                      "bMacroRemoveGreenTint",  "bMacroRemoveBackgroundGreen",
                                      "bMacroRestoreGreen",     "bMacroRestoreMoreGreen"};

// The order must match the shown array in expectSlidersShowCombined, which pairs the two by index.
const char* const kManualSliders[] = {
    "sliderAdjustBaseGreen", "sliderRemoveGreenAreas",        "sliderRestoredDarkAreas", "sliderWhiteAdjust",
    "sliderGreenTintAreas",  "sliderTransparentcyAdjustment", "sliderWhiteBalance"};

class KeyingPages : public PagesFixture {
 protected:
  // EXPECT rather than ASSERT lets the loop go on after a mismatch, so one run names every control
  // in the wrong state.
  void expectMacroControlsEnabled(bool enabled) {
    for (const char* name : kMacroControls)
      EXPECT_EQ(button(kKeyingMacroItem, name)->isEnabled(), enabled) << name;
  }
  // The manual sliders show the combined layer's values.
  void expectSlidersShowCombined() {
    const BitmapInfo& c = combined();
    // One entry per name in kManualSliders, in the same order. The loop below is bounded by the
    // names, so a slider added there without a value here would read past the end of this array.
    const int shown[] = {c.sliderAdjustBaseGreen, c.sliderRemoveGreenAreas, c.sliderRestoredDarkAreas,
                         c.sliderWhiteAdjust,     c.sliderGreenTintAreas,   c.sliderTransparentcyAdjustment,
                         c.sliderWhiteBalance};
    for (std::size_t i = 0; i < std::size(kManualSliders); ++i)
      EXPECT_EQ(slider(kKeyingManualItem, kManualSliders[i])->value(), shown[i]) << kManualSliders[i];
  }
};

// A hair cell's widget name with the number its click must store in iMacroHairColor.
struct HairCell {
  const char* cell;
  int hairColor;
};

class HairCells : public KeyingPages, public ::testing::WithParamInterface<HairCell> {};

TEST_P(HairCells, StoreTheirColourRunTheMacroAndShowTheChoice) {
  // Shadows and transparency are written without a refresh, so the hair click itself has to pick
  // them up: 3 must light the dark shadows cell and 1 the less transparency cell.
  si->iMacroShadows = 3;
  si->iMacroTransparency = 1;
  button(kKeyingMacroItem, GetParam().cell)->click();
  EXPECT_EQ(si->iMacroHairColor, GetParam().hairColor);
  // The expectation is computed from the stored choices, so this checks that the page carries the
  // macro's result over to the layer. The tests with literal numbers pin the macro's values
  // themselves.
  EXPECT_EQ(KeyingValues::of(combined()), keyingValuesForMacro(KeyingMacroChoices::of(*si)));
  EXPECT_TRUE(button(kKeyingMacroItem, GetParam().cell)->isChecked());
  EXPECT_TRUE(button(kKeyingMacroItem, "buttonShadowsDark")->isChecked());
  EXPECT_TRUE(button(kKeyingMacroItem, "buttonTransparencyLess")->isChecked());
  expectSlidersShowCombined();
}

INSTANTIATE_TEST_SUITE_P(Table, HairCells,
                         ::testing::Values(HairCell{"buttonHairRed", 1}, HairCell{"buttonHairBlack", 2},
                                           HairCell{"buttonHairBlond", 3}, HairCell{"buttonHairBrown", 4},
                                           HairCell{"buttonHairGray", 5}, HairCell{"buttonHairAuto", 6}),
                         [](const auto& info) { return std::string(info.param.cell); });

// Fixes the macro's output for one full set of choices. The values belong to the combination after
// the third click, so each click must keep the choices made before it.
TEST_F(KeyingPages, BlackHairDarkShadowsMoreTransparencyFromTheCells) {
  button(kKeyingMacroItem, "buttonHairBlack")->click();
  button(kKeyingMacroItem, "buttonShadowsDark")->click();
  button(kKeyingMacroItem, "buttonTransparencyMore")->click();
  EXPECT_EQ(combined().sliderRestoredDarkAreas, 20);
  EXPECT_EQ(combined().sliderRemoveGreenAreas, 90);
  EXPECT_EQ(combined().sliderAdjustBaseGreen, 105);
  EXPECT_EQ(combined().sliderTransparentcyAdjustment, 90);
  EXPECT_EQ(combined().sliderGreenTintAreas, 100);
  expectSlidersShowCombined();
}

TEST_F(KeyingPages, GreenCheckBoxesAreStoredAndTheLastOptionWins) {
  button(kKeyingMacroItem, "buttonHairBlond")->click();
  button(kKeyingMacroItem, "bMacroRemoveGreenTint")->click();
  // With only the tint option on, the tint slider value is 70. Once the other two boxes are ticked
  // it is 120, so the options do not add up: one value replaces another.
  EXPECT_EQ(combined().sliderGreenTintAreas, 70);
  button(kKeyingMacroItem, "bMacroRestoreGreen")->click();
  button(kKeyingMacroItem, "bMacroRemoveBackgroundGreen")->click();
  // The boxes are independent flags, not a radio group, so ticking one leaves the earlier ones
  // set.
  EXPECT_TRUE(si->bMacroRemoveGreenTint);
  EXPECT_TRUE(si->bMacroRestoreGreen);
  EXPECT_TRUE(si->bMacroRemoveBackgroundGreen);
  EXPECT_FALSE(si->bMacroRestoreMoreGreen);
  EXPECT_EQ(combined().sliderGreenTintAreas, 120);
}

TEST_F(KeyingPages, MovingOneManualSliderKeepsTheOthersAndDisablesTheMacro) {
  button(kKeyingMacroItem, "buttonHairRed")->click();
  // Taken after the macro has run, so the slider move below may differ from the macro's values in
  // the white balance alone.
  KeyingValues expected = KeyingValues::of(combined());
  expectMacroControlsEnabled(true);

  slider(kKeyingManualItem, "sliderWhiteBalance")->setValue(130);
  expected.sliderWhiteBalance = 130;
  EXPECT_EQ(KeyingValues::of(combined()), expected);
  EXPECT_FALSE(si->bEZCombine);
  expectMacroControlsEnabled(false);
  // Disabling the macro controls must not clear them: the last hair choice stays visible while the
  // manual values are in force.
  EXPECT_TRUE(button(kKeyingMacroItem, "buttonHairRed")->isChecked());
}

// The view boxes share the sliders' side effect: clicking one also clears bEZCombine. Their flags
// live in two places, bShowSelectedAreas in the combined layer and the other two in si.
TEST_F(KeyingPages, ViewCheckBoxesAreStoredByTheManualHandler) {
  button(kKeyingManualItem, "bShowSelectedAreas")->click();
  button(kKeyingManualItem, "bShowBright")->click();
  EXPECT_TRUE(combined().bShowSelectedAreas);
  EXPECT_TRUE(si->bShowBright);
  EXPECT_FALSE(si->bShowOrgImage);
  EXPECT_FALSE(si->bEZCombine);
}

TEST_F(KeyingPages, MacroResetChoosesAutomaticNoShadowsNormalTransparencyAndEnablesTheMacro) {
  // Moving a manual slider switches the macro off first, so the reset has to turn bEZCombine on
  // again.
  slider(kKeyingManualItem, "sliderRestoredDarkAreas")->setValue(5);
  si->bMacroRestoreMoreGreen = true;
  si->iMacroHairColor = 2;

  button(kKeyingMacroItem, "buttonEzCombineReset")->click();
  EXPECT_EQ(si->iMacroHairColor, 6);
  EXPECT_EQ(si->iMacroShadows, 1);
  EXPECT_EQ(si->iMacroTransparency, 2);
  EXPECT_FALSE(si->bMacroRestoreMoreGreen);
  EXPECT_TRUE(si->bEZCombine);
  // The reset runs the macro for its default choices, which gives 80 here. The manual reset stores
  // 60 for the same slider.
  EXPECT_EQ(combined().sliderRestoredDarkAreas, 80);
  EXPECT_EQ(combined().sliderRemoveGreenAreas, 100);
  EXPECT_EQ(combined().sliderAdjustBaseGreen, 100);
  EXPECT_EQ(combined().sliderTransparentcyAdjustment, 100);
  EXPECT_EQ(combined().sliderGreenTintAreas, 100);
  EXPECT_TRUE(button(kKeyingMacroItem, "buttonHairAuto")->isChecked());
  expectMacroControlsEnabled(true);
  expectSlidersShowCombined();
}

TEST_F(KeyingPages, ManualResetStoresThePlainValuesWithoutTheMacro) {
  si->iMacroHairColor = 1;
  slider(kKeyingManualItem, "sliderGreenTintAreas")->setValue(30);
  button(kKeyingManualItem, "bShowOrgImage")->click();
  // Without this stop, the later checks that the box is off could pass although the reset had
  // nothing to clear.
  ASSERT_TRUE(si->bShowOrgImage);

  button(kKeyingManualItem, "buttonCombineReset")->click();
  const KeyingValues plain{.sliderAdjustBaseGreen = 100,
                           .sliderRemoveGreenAreas = 100,
                           .sliderRestoredDarkAreas = 60,
                           .sliderWhiteAdjust = 40,
                           .sliderGreenTintAreas = 100,
                           .sliderTransparentcyAdjustment = 100,
                           .sliderWhiteBalance = 100};
  // Comparing the whole struct catches a slider the reset forgot as well as one it set wrongly.
  EXPECT_EQ(KeyingValues::of(combined()), plain);
  EXPECT_FALSE(si->bShowOrgImage);
  // The macro is switched on again but not run: the plain values stay until a macro control is
  // used.
  EXPECT_TRUE(si->bEZCombine);
  EXPECT_FALSE(button(kKeyingManualItem, "bShowOrgImage")->isChecked());
  expectMacroControlsEnabled(true);
  expectSlidersShowCombined();
}

TEST_F(KeyingPages, AChoiceOutsideTheCellsTurnsNoCellOn) {
  // The cells cover 1 to 6 for hair and 1 to 3 for shadows and transparency, so 9, 0 and 4 match
  // none. The refresh must leave each group empty rather than fall back to a default cell.
  si->iMacroHairColor = 9;
  si->iMacroShadows = 0;
  si->iMacroTransparency = 4;
  pages.UpdateAllUI();
  for (const char* name : kMacroControls) EXPECT_FALSE(button(kKeyingMacroItem, name)->isChecked()) << name;
}

TEST_F(KeyingPages, AutomaticHairActionOnlyStoresTheChoice) {
  si->iMacroHairColor = 1;
  const KeyingValues before = KeyingValues::of(combined());
  const int requestsBefore = requests();
  // Called directly instead of through the cell. Unlike a click on buttonHairAuto, this action
  // stores 6 and requests one pass but leaves the slider values alone.
  pages.keyingMacroPage()->clickedHairAutoRadioButton();
  EXPECT_EQ(si->iMacroHairColor, 6);
  EXPECT_EQ(KeyingValues::of(combined()), before);
  EXPECT_EQ(requests(), requestsBefore + 1);
}

TEST_F(KeyingPages, RefreshShowsTheProjectSaveOption) {
  ASSERT_TRUE(si->oPLVInfo);
  si->oPLVInfo->bAutoPLVSave = true;
  pages.UpdateAllUI();
  EXPECT_TRUE(button(kKeyingManualItem, "checkboxPLVSaveOption")->isChecked());
}

}  // namespace
}  // namespace plovik::test
