#pragma once
// The hair colours the keying macro offers (iMacroHairColor 1 red, 2 black, 3 blond, 4 brown, 5 grey;
// 6 is automatic and leaves the hair model to the image).
#include <optional>

#include "model/composition/SystemInfo.h"

namespace plovik {

// In the bins' order: red, key channel, other channel.
struct HairColor {
  int red = 0, green = 0, blue = 0;
  bool operator==(const HairColor&) const = default;
};

// The preset colour of a macro choice, or nothing for automatic and unknown choices.
std::optional<HairColor> macroHairColor(int iMacroHairColor);

// A preset choice replaces the hair model's bins by its one colour (and marks hair found); any other
// choice keeps what the model left.
void seedMacroHairColor(SystemInfo& composition);

}  // namespace plovik
