#pragma once
// The keying macro: the photographer describes the shot (hair colour, shadows, transparency, green
// options) and a fixed rule turns the description into the combined layer's seven keying values.
#include "model/composition/BitmapInfo.h"

namespace plovik {

class SystemInfo;

// The macro's choices, as the composition holds them (iMacroHairColor 1 red, 2 black, 3 blond,
// 4 brown, 5 grey, 6 automatic; iMacroShadows 1 none, 2 some, 3 dark; iMacroTransparency 1 less,
// 2 normal, 3 more). Out-of-range choices are allowed: they select no column of the rule.
struct KeyingMacroChoices {
  int hairColor = 4;
  int shadows = 1;
  int transparency = 2;
  bool removeGreenTint = false;
  bool restoreGreen = false;
  bool restoreMoreGreen = false;

  static KeyingMacroChoices of(const SystemInfo& composition);
};

// The combined layer's keying values, named as the layer's fields.
struct KeyingValues {
  int sliderAdjustBaseGreen = 0;
  int sliderRemoveGreenAreas = 0;
  int sliderRestoredDarkAreas = 0;
  int sliderWhiteAdjust = 0;
  int sliderGreenTintAreas = 0;
  int sliderTransparentcyAdjustment = 0;
  int sliderWhiteBalance = 0;

  static KeyingValues of(const BitmapInfo& layer);
  void storeInto(BitmapInfo& layer) const;
  bool operator==(const KeyingValues&) const = default;
};

// The macro rule.
KeyingValues keyingValuesForMacro(const KeyingMacroChoices& choices);

// Writes the rule's values for the composition's choices into its combined layer and requests a pass.
void UpdateEZCombineSettings(SystemInfo& composition);

}  // namespace plovik
