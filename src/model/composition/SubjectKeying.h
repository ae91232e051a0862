#pragma once
// The fields of a composition that decide how much of each foreground pixel the per-pixel keyer takes
// for subject, read at one moment: over the same foreground pixels, equal fields give equal amounts.
// The colours the keyer gives also follow other fields (the white-areas pull, the bright and
// diagnostic flags, the layers' adjustments and looks), which leave the amounts as they are.
#include <array>

namespace plovik {

class SystemInfo;

// Cells of the backdrop estimate's 20 x 20 grid (cell = 20 x row + column).
constexpr int kBackdropGridCells = 400;

struct SubjectKeying {
  // The backdrop estimate, in key-channel order.
  std::array<double, kBackdropGridCells> gridRed{}, gridGreen{}, gridBlue{};
  double baseGreen = 0;
  // The combined layer's keying sliders.
  int adjustBaseGreen = 0, removeGreenAreas = 0, restoredDarkAreas = 0, greenTintAreas = 0,
      transparencyAdjustment = 0, whiteBalance = 0;
  // The clipped margins in percent of the height (top, bottom) or the width (right, left).
  int clipTop = 0, clipBottom = 0, clipRight = 0, clipLeft = 0;
  bool showOriginal = false, blueLogic = false;
  bool operator==(const SubjectKeying&) const = default;
};

SubjectKeying subjectKeying(const SystemInfo& composition);

}  // namespace plovik
