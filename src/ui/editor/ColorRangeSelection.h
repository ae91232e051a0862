#pragma once
// How the brush editor's colour-range selection judges a colour (the pass itself is a BrushEditor
// member).
#include "engine/Color.h"

namespace plovik {

// The distance of a colour from the picked one: the integer parts of half the values, twice the
// difference of the integer hues (folded, so that 359 and 1 are 2 apart) and the integer parts of the
// saturations in hundredths.
double selectionDistance(const HsvDelta& colour, double pickedHue, double pickedSaturation, double pickedValue);

}  // namespace plovik
