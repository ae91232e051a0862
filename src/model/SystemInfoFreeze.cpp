// Freezing the composite into the background.
#include <QtGlobal>
#include <cstdint>

#include "model/SystemInfo.h"

namespace plovik {

namespace {

constexpr std::uint8_t kFrozenRed = 35, kFrozenGreen = 135, kFrozenBlue = 80;

bool sameSize(const PixelBuffer& a, const PixelBuffer& b) {
  return a.width() == b.width() && a.height() == b.height();
}

// The background takes the composite's colours and keeps its alpha (the last matte); the foreground
// becomes the uniform colour with its alpha kept.
void freezeBuffers(const PixelBuffer& combined, PixelBuffer& background, PixelBuffer& foreground) {
  const std::size_t bytes = combined.byteCount();
  const std::uint8_t* from = combined.data();
  std::uint8_t* back = background.data();
  std::uint8_t* fore = foreground.data();
  for (std::size_t i = 0; i < bytes; i += 4) {
    back[i] = from[i];
    back[i + 1] = from[i + 1];
    back[i + 2] = from[i + 2];
    fore[i] = kFrozenRed;
    fore[i + 1] = kFrozenGreen;
    fore[i + 2] = kFrozenBlue;
  }
}

// A resolution whose buffers are missing or of different sizes is left alone rather than read out of
// bounds.
void freezeResolution(const PixelBufferPtr& combined, const PixelBufferPtr& background,
                      const PixelBufferPtr& foreground) {
  if (!combined || !background || !foreground || !sameSize(*combined, *background) ||
      !sameSize(*combined, *foreground)) {
    qWarning("Freeze skipped: the layer buffers do not match");
    return;
  }
  freezeBuffers(*combined, *background, *foreground);
}

}  // namespace

void SystemInfo::FreezeToBackground() {
  freezeResolution(pCombinedBitmapInfo->pBitmapDataLowRes, pBackgroundBitmapInfo->pBitmapDataLowRes,
                   pForegroundBitmapInfo->pBitmapDataLowRes);
  freezeResolution(pCombinedBitmapInfo->pBitmapData, pBackgroundBitmapInfo->pBitmapData,
                   pForegroundBitmapInfo->pBitmapData);
  // The backdrop is estimated again, now from the uniform foreground, and the worker stops redrawing
  // the background from its source.
  pCombinedBitmapInfo->bHaveBaseGreen = false;
  bBackgroundFrozen = true;
}

}  // namespace plovik
