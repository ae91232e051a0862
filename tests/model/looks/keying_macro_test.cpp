/*
 * Checks the rule that turns a few macro choices into keying slider values, and the update that
 * applies it to a composition. The table test calls keyingValuesForMacro directly with valid,
 * conflicting and out-of-range choices. The last test sets the choices on a SystemInfo, calls
 * UpdateEZCombineSettings and compares the combined layer with the same rule.
 */
#include <gtest/gtest.h>

#include <memory>

#include "model/looks/KeyingMacro.h"
#include "model/composition/SystemInfo.h"

namespace plovik {
namespace {

struct MacroCase {
  const char* name;
  KeyingMacroChoices choices;
  // The expected numbers at the end of each row, in this order. BlackDarkMore thus reads dark 20,
  // removeGreen 90, baseGreen 105, transparency 90, tint 100.
  int dark, removeGreen, baseGreen, transparency, tint;
};

// Where green options conflict, restoring more wins: red hair with all three set gives tint 125,
// against 80 with none. Out-of-range shadows leave dark at 30 and removeGreen at 100, and an
// out-of-range transparency choice leaves 100.
class KeyingMacroRule : public ::testing::TestWithParam<MacroCase> {};

TEST_P(KeyingMacroRule, GivesTheKeyingValuesOfTheChoices) {
  const MacroCase& c = GetParam();
  // White adjust and white balance are the same for every row, so no choice may move them. The
  // names matter here, as MacroCase lists its numbers in another order.
  const KeyingValues expected{.sliderAdjustBaseGreen = c.baseGreen,
                              .sliderRemoveGreenAreas = c.removeGreen,
                              .sliderRestoredDarkAreas = c.dark,
                              .sliderWhiteAdjust = 40,
                              .sliderGreenTintAreas = c.tint,
                              .sliderTransparentcyAdjustment = c.transparency,
                              .sliderWhiteBalance = 100};
  EXPECT_EQ(keyingValuesForMacro(c.choices), expected);
}

// Choices: hair (1 red, 2 black, 3 blond, 4 brown, 5 grey, 6 automatic), shadows, transparency,
// remove tint, restore green, restore more green.
INSTANTIATE_TEST_SUITE_P(
    Table, KeyingMacroRule,
    ::testing::Values(
        MacroCase{"BlackDarkMore", {2, 3, 3, false, false, false}, 20, 90, 105, 90, 100},
        MacroCase{"BlackNoneNormal", {2, 1, 2, false, false, false}, 80, 140, 110, 100, 100},
        MacroCase{"BlackSomeLess", {2, 2, 1, false, false, false}, 60, 100, 105, 120, 100},
        MacroCase{"RedSomeLess", {1, 2, 1, false, false, false}, 20, 100, 105, 115, 80},
        MacroCase{
            "RedSomeLessRestoreMoreWinsOverTheOthers", {1, 2, 1, true, true, true}, 20, 100, 105, 115, 125},
        MacroCase{"RedDarkMoreRemoveTint", {1, 3, 3, true, false, false}, 10, 90, 105, 85, 60},
        MacroCase{"BlondRemoveTintThenRestoreGreen", {3, 1, 2, true, true, false}, 80, 100, 100, 100, 120},
        MacroCase{"GreySomeLessRestoreMore", {5, 2, 1, false, false, true}, 20, 100, 100, 120, 135},
        MacroCase{"BrownDarkMoreRemoveTint", {4, 3, 3, true, false, false}, 15, 90, 100, 90, 80},
        MacroCase{"AutomaticNoneNormalIsTheReset", {6, 1, 2, false, false, false}, 80, 100, 100, 100, 100},
        MacroCase{"AutomaticRestoreGreen", {6, 2, 2, false, true, false}, 30, 100, 100, 100, 110},
        MacroCase{"UnknownHairActsAsBrown", {9, 2, 3, false, false, false}, 30, 100, 100, 90, 100},
        MacroCase{
            "UnknownHairTakesTheOthersGreenOptions", {0, 1, 2, true, false, false}, 80, 100, 100, 100, 80},
        MacroCase{
            "ShadowsOutOfRangeKeepTheStartValues", {2, 0, 2, false, false, false}, 30, 100, 100, 100, 100},
        MacroCase{"RedShadowsOutOfRange", {1, 4, 2, false, false, false}, 30, 100, 105, 100, 80},
        MacroCase{
            "TransparencyOutOfRangeKeepsTheStartValue", {3, 3, 7, false, false, false}, 10, 90, 100, 100, 90},
        MacroCase{"NegativeChoices", {-1, -1, -1, false, false, false}, 30, 100, 100, 100, 100}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(KeyingMacro, UpdateWritesTheCombinedLayerOnlyAndRequestsAPass) {
  auto si = std::make_unique<SystemInfo>();
  si->iMacroHairColor = 2;
  si->iMacroShadows = 3;
  si->iMacroTransparency = 3;
  si->bMacroRestoreGreen = true;
  si->bMacroRemoveBackgroundGreen = true;  // stored, but not part of the rule
  // Taken before the update, to show afterwards that the foreground layer's values did not change.
  const KeyingValues foregroundBefore = KeyingValues::of(*si->pForegroundBitmapInfo);
  // Compared as a difference, so the test does not depend on the counter's starting value.
  const int requests = si->iNewThreadCount.load();

  UpdateEZCombineSettings(*si);

  EXPECT_EQ(KeyingValues::of(*si->pCombinedBitmapInfo), keyingValuesForMacro({2, 3, 3, false, true, false}));
  // A literal number, so this check does not rest on the rule function alone: black hair with dark
  // shadows has tint 100, and restoring green raises it to 110.
  EXPECT_EQ(si->pCombinedBitmapInfo->sliderGreenTintAreas, 110);
  EXPECT_EQ(KeyingValues::of(*si->pForegroundBitmapInfo), foregroundBefore);
  EXPECT_EQ(si->iNewThreadCount.load(), requests + 1);
}

}  // namespace
}  // namespace plovik
