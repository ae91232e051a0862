#pragma once
// The finished full-resolution composite the effects that work on one start from in their tests and
// benchmarks: a generated portrait over a generated scene, combined with white areas at 40.
#include <cstdint>
#include <vector>

#include "engine/compositing/Combine.h"
#include "support/CompositeFixture.h"

namespace plovik::test {

// Places the portrait and the scene drawn from seed (placePortraitOverScene), sets the output dpi,
// combines at full resolution and returns the combined buffer's bytes.
inline std::vector<std::uint8_t> combinePortraitOverScene(SystemInfo& composition, std::uint32_t seed,
                                                          int dpi) {
  composition.pCombinedBitmapInfo->sliderWhiteAdjust = 40;
  placePortraitOverScene(composition, seed);
  composition.iOutputImageDPI = dpi;
  PassContext context{composition};
  Combine(context, Resolution::Full);
  const PixelBuffer& full = *composition.pCombinedBitmapInfo->pBitmapData;
  return {full.data(), full.data() + full.byteCount()};
}

}  // namespace plovik::test
