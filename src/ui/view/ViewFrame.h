#pragma once
// What the image view draws: the buffers and output size the worker hands over after it rendered
// them. The view keeps these references, so a later reallocation by the worker never frees memory
// being drawn.
#include "model/PixelBuffer.h"
#include "model/SystemInfo.h"

namespace plovik {

struct OutputGeometry {
  int pixelWidth = 0, pixelHeight = 0;
  double widthInches = 0, heightInches = 0;
  int dpi = 0;
};

struct ViewFrame {
  PixelBufferPtr preview;     // the combined layer's preview
  PixelBufferPtr full;        // the combined layer's full-resolution composite
  PixelBufferPtr background;  // the background's full-resolution buffer: its alpha holds the matte
  bool lowRes = false;        // the preview is the picture to show
  OutputGeometry output;
};

// Only on the thread that allocates the layer buffers (the worker), or before it starts.
OutputGeometry captureOutputGeometry(const SystemInfo& composition);
ViewFrame captureViewFrame(const SystemInfo& composition);

}  // namespace plovik
