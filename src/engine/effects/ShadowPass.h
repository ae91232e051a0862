#pragma once
// What one cast-shadow call computes before its pixel loops (Shadow.cpp) and its row functions read
// (ShadowRows.cpp), which run the shadow's rules on as many pixels at once as the processor's vectors
// hold, chosen when the program runs.
#include <cstdint>
#include <vector>

#include "engine/effects/ClipMargins.h"
#include "model/PixelBuffer.h"

namespace plovik {

struct ShadowPass {
  int w = 0, h = 0, hw = 0, hh = 0;
  double dx = 0, dy = 0, base = 0;  // whole pixels
  double scale = 1, skew = 0, sine = 0, cosine = 1;
  bool behind = false;
  bool floorLine = false;              // off: a shifted, scaled copy of the silhouette
  bool casts = true;                   // off when the scale is 0: no position is defined
  std::vector<double> floorRow;        // yF(x), a whole number
  std::vector<double> floorPointX;     // P(x): where the floor line's point maps to
  std::vector<double> floorPointY;
  ClipMargins margins;
  bool blueLogic = false;
  double neutral = 0;            // 2 x iSliderShadowBlack
  double backdropThreshold = 0;  // 2 x sliderRemoveGreenAreas
  double backR = 1, backG = 1, backB = 1;
  int radius = 1;
  double transparency = 0;          // per mille
  double tint = 0;                  // 0 at full resolution
  std::vector<double> baseLineRow;  // preview: the red row of each column, -1 for none
};

// Fills floorPointX and floorPointY: where the floor line's point of each column maps to.
void shadowFloorPoints(ShadowPass& pass);

// Row y of the coverage mask: 1 where the foreground casts shadow onto the background pixel, else 0.
void shadowMaskRow(const ShadowPass& pass, const PixelBuffer& foreground, std::uint8_t* mask, int y);

// Darkens row y of the background by the coverage of its box window. prefix holds, for the window's
// rows (windowRows of them), the running sum along the row of the mask's column counts: prefix[x] is
// the count in columns 0 to x - 1, prefix[0] is 0.
void shadowDarkenRow(const ShadowPass& pass, const std::uint32_t* prefix, int windowRows, PixelBuffer& background,
                     int y);

}  // namespace plovik
