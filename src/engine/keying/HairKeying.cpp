/*
 * Gathers the composition's hair model into values for the hair step, then maps a pixel of any
 * pass size to the preview's texture level. The HSV forms of the backdrop and the bins are worked
 * out once here, not per pixel.
 */
#include "engine/keying/HairKeying.h"

#include <algorithm>
#include <cmath>

#include "engine/Color.h"
#include "model/composition/SystemInfo.h"

namespace plovik {

HairConstants hairConstants(const SystemInfo& si) {
  HairConstants hair;
  hair.on = si.bAdvancedHairDetectionON && si.bFoundHair;
  hair.backdrop = {si.baseRed, si.baseGreen, si.baseBlue};
  hair.backdropHsv = rgb_to_hsv(si.baseRed, si.baseGreen, si.baseBlue);
  const int count = std::clamp(si.iHairColorCount, 0, kHairColorBins);
  for (int i = 0; i < count; ++i) {
    const WorkingColor c{double(si.iHairColorBinRed[i]), double(si.iHairColorBinGreen[i]),
                         double(si.iHairColorBinBlue[i])};
    hair.bins.push_back({c, rgb_to_hsv(c.r, c.k, c.o)});
  }
  hair.shadowRemoval = si.bAVPShadowRemoval;
  const int pw = si.iOutputPixelLowResWidth, ph = si.iOutputPixelLowResHeight;
  if (pw > 0 && ph > 0 && si.pHairDetectBitmap.size() >= std::size_t(pw) * std::size_t(ph) * 4) {
    // This points into the composition's own buffer, so the composition must outlive the constants
    // and must not resize the bitmap meanwhile.
    hair.detect = &si.pHairDetectBitmap;
    hair.detectWidth = pw;
    hair.detectHeight = ph;
  }
  return hair;
}

std::uint8_t hairTexture(const HairConstants& hair, int x, int y, int w, int h) {
  if (hair.detect == nullptr) return 0;
  // Pixel 999 of a 1000 wide pass over a 250 wide preview gives 249.75, so column 249; the minimum
  // keeps x = w in range.
  const int column = std::min(int(double(x) * hair.detectWidth / w), hair.detectWidth - 1);
  const int row = std::min(int(double(y) * hair.detectHeight / h), hair.detectHeight - 1);
  return (*hair.detect)[(std::size_t(row) * std::size_t(hair.detectWidth) + std::size_t(column)) * 4];
}

}  // namespace plovik
