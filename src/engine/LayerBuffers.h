#pragma once
// Picks a layer of a composition and one of its buffers with the sizes and DPI of that resolution.
#include "engine/PassOperations.h"

namespace plovik {

struct LayerBuffer {
  PixelBuffer* pixels = nullptr;  // nullptr when the layer has no buffer of that resolution
  int width = 0, height = 0, dpi = 0;
};

BitmapInfo& layerInfo(SystemInfo& composition, Layer layer);

// Width, height and DPI are the composition's output size at that resolution.
LayerBuffer layerBuffer(SystemInfo& composition, Layer layer, Resolution resolution);

}  // namespace plovik
