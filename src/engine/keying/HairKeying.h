#pragma once
// The hair step of the compositor: a pixel near the subject's edge that resembles a mix of one of the
// hair model's colours with the backdrop gets the amount of hair in that mix and the hair's colour.
// It runs only when the hair model found hair; the model itself is built from the preview elsewhere.
// The step itself is a rule template in HairVectors-inl.h.
#include <array>
#include <cstdint>
#include <vector>

#include "engine/ColorTypes.h"
#include "engine/keying/Keying.h"

namespace plovik {

class SystemInfo;

struct HairBin {
  WorkingColor colour;  // red, key, other
  HsvDelta hsv;
};

// Pass-wide values of the hair step.
struct HairConstants {
  bool on = false;        // bAdvancedHairDetectionON and bFoundHair
  WorkingColor backdrop;  // the composition's global backdrop colour
  HsvDelta backdropHsv;
  std::vector<HairBin> bins;   // the first iHairColorCount bins
  bool shadowRemoval = false;  // bAVPShadowRemoval
  // The preview's hair-detect bitmap (texture level in each pixel's first byte), empty when missing.
  const std::vector<std::uint8_t>* detect = nullptr;
  int detectWidth = 0, detectHeight = 0;
};

HairConstants hairConstants(const SystemInfo& composition);

// The texture level of the hair-detect bitmap at the preview position of pixel (x, y) of a w x h pass;
// 0 (no texture) when the bitmap is missing.
std::uint8_t hairTexture(const HairConstants& hair, int x, int y, int w, int h);

}  // namespace plovik
