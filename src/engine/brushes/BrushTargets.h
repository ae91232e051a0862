#pragma once
// What the dab hands each brush kind for one pixel, and the brushes that unmix the backdrop (the
// filter and hair brushes), which have a file of their own.
#include "engine/Color.h"
#include "engine/brushes/BrushDab.h"

namespace plovik {

// The target a brush mixes towards: a colour (straight, 0-255) and a matte.
struct BrushTarget {
  Rgb colour;
  double matte = 0;
};

// Inputs of the unmixing brushes for one pixel, all in key-channel order but g: a the adjusted
// foreground, k the local backdrop, g the adjusted background (red, green, blue); q the pixel's
// closeness to the backdrop.
struct UnmixInputs {
  Rgb a, k, g;
  double q = 0;
};

// The filter brush (slot 11) or the hair brush (slot 16): false when the pixel is skipped.
// baseGreen is the composition's backdrop key level.
bool unmixTarget(int slot, const DabColor& f, double baseGreen, const UnmixInputs& in, bool blueLogic,
                 bool outputTransparency, BrushTarget& out);

}  // namespace plovik
