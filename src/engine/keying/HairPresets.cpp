/*
 * Turns a macro choice into a one-colour hair model by overwriting bin 0 of the composition and
 * setting the count to 1. hairConstants copies the bins, so seeding affects only constants built
 * afterwards.
 */
#include "engine/keying/HairPresets.h"

#include <array>

namespace plovik {

std::optional<HairColor> macroHairColor(int iMacroHairColor) {
  static constexpr std::array<HairColor, 5> kPresets = {HairColor{150, 100, 60}, HairColor{30, 30, 30},
                                                        HairColor{190, 170, 110}, HairColor{100, 65, 10},
                                                        HairColor{245, 245, 245}};
  // Choices count from 1, so 3 reads entry 2; 0, negatives and 6 give nothing.
  if (iMacroHairColor < 1 || iMacroHairColor > static_cast<int>(kPresets.size())) return std::nullopt;
  return kPresets[iMacroHairColor - 1];
}

void seedMacroHairColor(SystemInfo& composition) {
  const auto colour = macroHairColor(composition.iMacroHairColor);
  if (!colour) return;
  composition.iHairColorCount = 1;
  composition.bFoundHair = true;
  composition.iHairColorBinRed[0] = colour->red;
  composition.iHairColorBinGreen[0] = colour->green;
  composition.iHairColorBinBlue[0] = colour->blue;
}

}  // namespace plovik
