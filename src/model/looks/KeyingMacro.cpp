/*
 * Turns the macro's choices into seven slider values by table lookup. keyingValuesForMacro works
 * on plain values only: it starts from defaults, lets the shadows choice and then the hair
 * colour's row replace some of them, and applies the green options last. UpdateEZCombineSettings
 * connects it to a composition, reading the choices, storing the result in the combined layer and
 * only then requesting the update.
 */
#include "model/looks/KeyingMacro.h"

#include <array>
#include <optional>

#include "model/composition/SystemInfo.h"

namespace plovik {

namespace {

using ByChoice = std::array<int, 3>;

// A value chosen by a 1-to-3 choice; any other choice keeps fallback.
int byChoice(int choice, const ByChoice& values, int fallback) {
  // Choice 2 of {60, 20, 10} gives 20; 0 or 4 gives fallback and never indexes the array.
  return choice >= 1 && choice <= 3 ? values[static_cast<std::size_t>(choice - 1)] : fallback;
}

// One row of the rule: what a hair colour sets, by shadows or by transparency where it depends on them.
struct HairRow {
  ByChoice restoredDarkByShadows;
  std::optional<ByChoice> removeGreenByShadows;  // none: the shadows' own value stands
  int baseGreen;
  std::optional<ByChoice> baseGreenByShadows;  // replaces baseGreen where given
  ByChoice transparencyByTransparency;
  // Stands when none of the three green options is set.
  int greenTint;
  // The green tint with the remove-tint, restore-green and restore-more-green options.
  ByChoice greenTintByOption;
};

// The rows are filled by position, in HairRow's member order: for red, 105 is baseGreen and 80 is
// greenTint.
const HairRow kRed{{60, 20, 10}, std::nullopt, 105, std::nullopt, {115, 100, 85}, 80, {60, 100, 125}};
const HairRow kBlack{{80, 60, 20}, ByChoice{140, 100, 90}, 100, ByChoice{110, 105, 105}, {120, 100, 90},
                     100,          {80, 110, 125}};
const HairRow kBlondOrGrey{{80, 20, 10}, std::nullopt, 100, std::nullopt, {120, 100, 90}, 90, {70, 120, 135}};
const HairRow kOther{{80, 30, 15}, std::nullopt, 100, std::nullopt, {120, 100, 90}, 100, {80, 110, 125}};

const HairRow& rowFor(int hairColor) {
  switch (hairColor) {
    case 1:
      return kRed;
    case 2:
      return kBlack;
    case 3:
    case 5:
      return kBlondOrGrey;
    // Takes 4, 6 and any out-of-range colour, so there is a row for every value.
    default:
      return kOther;
  }
}

}  // namespace

KeyingMacroChoices KeyingMacroChoices::of(const SystemInfo& composition) {
  // Filled by position, so the order must follow the struct's fields; two swapped values of the
  // same type would still compile.
  return {composition.iMacroHairColor,    composition.iMacroShadows,
          composition.iMacroTransparency, composition.bMacroRemoveGreenTint,
          composition.bMacroRestoreGreen, composition.bMacroRestoreMoreGreen};
}

KeyingValues KeyingValues::of(const BitmapInfo& layer) {
  return {layer.sliderAdjustBaseGreen, layer.sliderRemoveGreenAreas, layer.sliderRestoredDarkAreas,
          layer.sliderWhiteAdjust,     layer.sliderGreenTintAreas,   layer.sliderTransparentcyAdjustment,
          layer.sliderWhiteBalance};
}

void KeyingValues::storeInto(BitmapInfo& layer) const {
  layer.sliderAdjustBaseGreen = sliderAdjustBaseGreen;
  layer.sliderRemoveGreenAreas = sliderRemoveGreenAreas;
  layer.sliderRestoredDarkAreas = sliderRestoredDarkAreas;
  layer.sliderWhiteAdjust = sliderWhiteAdjust;
  layer.sliderGreenTintAreas = sliderGreenTintAreas;
  layer.sliderTransparentcyAdjustment = sliderTransparentcyAdjustment;
  layer.sliderWhiteBalance = sliderWhiteBalance;
}

KeyingValues keyingValuesForMacro(const KeyingMacroChoices& choices) {
  // sliderWhiteAdjust and sliderWhiteBalance keep these values, as no step below changes them; the
  // others may serve as fallbacks for out-of-range choices.
  KeyingValues v{.sliderAdjustBaseGreen = 100,
                 .sliderRemoveGreenAreas = 100,
                 .sliderRestoredDarkAreas = 30,
                 .sliderWhiteAdjust = 40,
                 .sliderGreenTintAreas = 100,
                 .sliderTransparentcyAdjustment = 100,
                 .sliderWhiteBalance = 100};

  // Must come before the hair colour's row, which may override it: shadows 3 gives 90 here, but
  // black hair then makes it 90, 100 or 140 by its own column.
  v.sliderRemoveGreenAreas = byChoice(choices.shadows, {100, 100, 90}, v.sliderRemoveGreenAreas);

  const HairRow& row = rowFor(choices.hairColor);
  v.sliderRestoredDarkAreas = byChoice(choices.shadows, row.restoredDarkByShadows, v.sliderRestoredDarkAreas);
  if (row.removeGreenByShadows)
    v.sliderRemoveGreenAreas = byChoice(choices.shadows, *row.removeGreenByShadows, v.sliderRemoveGreenAreas);
  // For black hair, shadows 1 gives 110, 2 or 3 gives 105, and any other choice keeps the starting
  // 100. The other rows ignore the shadows here.
  v.sliderAdjustBaseGreen = row.baseGreenByShadows
                                ? byChoice(choices.shadows, *row.baseGreenByShadows, v.sliderAdjustBaseGreen)
                                : row.baseGreen;
  v.sliderTransparentcyAdjustment =
      byChoice(choices.transparency, row.transparencyByTransparency, v.sliderTransparentcyAdjustment);
  v.sliderGreenTintAreas = row.greenTint;

  // Applied in this order so that the last option set wins.
  const bool options[] = {choices.removeGreenTint, choices.restoreGreen, choices.restoreMoreGreen};
  // Black hair with removeGreenTint and restoreMoreGreen goes from 100 to 80 and ends at 125.
  for (std::size_t i = 0; i < 3; ++i)
    if (options[i]) v.sliderGreenTintAreas = row.greenTintByOption[i];
  return v;
}

void UpdateEZCombineSettings(SystemInfo& composition) {
  // Overwrites all seven sliders, including values set by hand, so pCombinedBitmapInfo must not be
  // null.
  keyingValuesForMacro(KeyingMacroChoices::of(composition)).storeInto(*composition.pCombinedBitmapInfo);
  composition.StartUpdate();
}

}  // namespace plovik
