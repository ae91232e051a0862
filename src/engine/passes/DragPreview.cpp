/*
 * Mixes the foreground and background previews byte by byte into the combined preview, with
 * weights chosen by the mouse mode.
 */
#include "engine/passes/DragPreview.h"

#include <cstddef>

namespace plovik {

void blendDragPreview(SystemInfo& composition, int mouseMode) {
  const PixelBufferPtr& foreground = composition.pForegroundBitmapInfo->pBitmapDataLowRes;
  const PixelBufferPtr& background = composition.pBackgroundBitmapInfo->pBitmapDataLowRes;
  const PixelBufferPtr& combined = composition.pCombinedBitmapInfo->pBitmapDataLowRes;
  if (!foreground || !background || !combined) return;
  // One byte index walks all three buffers below, so a differing size would read or write past an
  // end.
  for (const PixelBufferPtr& buffer : {foreground, background}) {
    if (buffer->width() != combined->width() || buffer->height() != combined->height()) return;
  }
  // With foreground 200 and background 100, mode 1 gives 175 and mode 0 gives 125; the weights sum
  // to 1, so results stay within a byte.
  const double foregroundWeight = isForegroundMouseMode(mouseMode) ? 0.75 : 0.25;
  const double backgroundWeight = 1.0 - foregroundWeight;
  const std::uint8_t* f = foreground->data();
  const std::uint8_t* b = background->data();
  std::uint8_t* c = combined->data();
  const std::size_t bytes = combined->byteCount();
  for (std::size_t i = 0; i < bytes; i += 4) {
    for (std::size_t channel = 0; channel < 3; ++channel) {
      c[i + channel] =
          static_cast<std::uint8_t>(foregroundWeight * f[i + channel] + backgroundWeight * b[i + channel]);
    }
  }
}

}  // namespace plovik
