/*
 * Maps a layer and a resolution to a buffer of the composition, pairing it with the composition's
 * output size and DPI instead of asking the buffer.
 */
#include "engine/LayerBuffers.h"

namespace plovik {

BitmapInfo& layerInfo(SystemInfo& composition, Layer layer) {
  switch (layer) {
    case Layer::Foreground:
      return *composition.pForegroundBitmapInfo;
    case Layer::Background:
      return *composition.pBackgroundBitmapInfo;
    case Layer::Combined:
      break;
  }
  // Combined and any value without a case land here, so every path returns a reference.
  return *composition.pCombinedBitmapInfo;
}

LayerBuffer layerBuffer(SystemInfo& composition, Layer layer, Resolution resolution) {
  BitmapInfo& info = layerInfo(composition, layer);
  if (resolution == Resolution::Full) {
    // get() only lends the pointer, so the result must not outlive the layer's buffer.
    return {info.pBitmapData.get(), composition.iOutputPixelWidth, composition.iOutputPixelHeight,
            composition.iOutputImageDPI};
  }
  return {info.pBitmapDataLowRes.get(), composition.iOutputPixelLowResWidth,
          composition.iOutputPixelLowResHeight, composition.iOutputImageLowResDPI};
}

}  // namespace plovik
