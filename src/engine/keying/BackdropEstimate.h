#pragma once
// The colour of the backdrop behind the subject of the foreground photo: one global colour and a
// 20 x 20 grid of local colours that follows uneven lighting across the frame.
//
// Key-channel order: every level here, stored ones included, is (red, key, other). The key is the
// green byte, or the blue byte under bUseBlueLogic (and "blue" then the green byte), so the key level
// is always called green.
//
// The estimate always runs to its end: it never gives way to a newer request. Rows are shared out
// over threads; counts and sums are whole numbers merged exactly, so the result does not depend on the
// thread count.
#include <array>
#include <cstdint>

#include "model/PixelBuffer.h"
#include "model/composition/SystemInfo.h"

namespace plovik {

constexpr int kBackdropGridSize = 20;

// The latest estimate of whichever composition ran one last; 0 before the first. Shared by both
// compositions without a lock: only one pass at a time estimates or reads them.
extern double baseRed, baseGreen, baseBlue;

struct BackdropEstimate {
  // The whole hue and the saturation bin (saturation x 200) taken as the backdrop's.
  int peakHue = 0;
  int peakSaturationBin = 0;
  // The global colour, each level at least 1.
  double red = 0, green = 0, blue = 0;
  // The grid, cell = 20 x band row + band column, and the pixels each cell accepted.
  std::array<double, kBackdropGridCells> gridRed{}, gridGreen{}, gridBlue{};
  std::array<int, kBackdropGridCells> gridCount{};
};

// Histogram rows of a source of width x height: every row in mode 0 (the preview), else every
// max(1, min(width / 500, height / 500))-th row, so about 500 rows of any large photo are read.
int backdropRowStep(int mode, int width, int height);

// Estimates from every rowStep-th row of source (the grid from every row). A null source counts as an
// image without pixels: hue 107, saturation bin 127, key level 100 and that colour in every cell.
BackdropEstimate estimateBackdrop(const PixelBuffer* source, int rowStep, bool blueLogic);

// Estimates from the composition's foreground: mode 0 its preview buffer, any other mode its decoded
// source. Stores the colour process-wide and in the composition's baseRed, baseGreen and baseBlue, and
// the grid in its iBase...Array fields.
void ComputeBaseGreen(SystemInfo& composition, int mode);

}  // namespace plovik
