#pragma once
// The foreground's clipped margins as the effects that map back into the foreground read them.
#include "model/composition/SystemInfo.h"

namespace plovik {

// Margins in pixels of a width x height buffer: trunc(percentage x height or width / 100).
struct ClipMargins {
  int top = 0, bottom = 0, left = 0, right = 0;
};

// Raises the composition's negative clip percentages to 0 (a lasting change: the effects that read
// them treat a negative margin as none) and returns the margins of a width x height buffer.
ClipMargins raiseClipsAndMeasure(SystemInfo& composition, int width, int height);

}  // namespace plovik
