#pragma once
// What the image view draws: copies of the buffers, and the output size, that the worker hands over
// after it rendered them. The view owns what it draws, so the next pass never writes pixels being
// drawn, nor does a reallocation free them.
#include "model/PixelBuffer.h"
#include "model/composition/SystemInfo.h"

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
  bool partial = false;       // rows of a pass still running: shown, never sent or printed
  OutputGeometry output;
};

// A copy of a whole buffer (nullptr for none), made where nothing writes it meanwhile.
PixelBufferPtr copyOf(const PixelBufferPtr& live);
// Only on the thread that writes the layer buffers (the worker) between its passes, or before it
// starts. The frame of a preview holds the preview alone; the picture a full pass ended with, all three.
OutputGeometry captureOutputGeometry(const SystemInfo& composition);
ViewFrame captureViewFrame(const SystemInfo& composition);
// During a full-resolution pass, from the row thread that asks for the redraw: the full picture and
// matte take their first rows rows from the layer buffers, which the pass has written, and the rest
// from shown, the frame the view showed before, as the buffers held them when the pass began (left
// clear where shown has no picture of that size).
ViewFrame captureWrittenRows(const SystemInfo& composition, int rows, const ViewFrame& shown);

}  // namespace plovik
