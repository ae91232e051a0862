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
  // A full pass under way: the first passRows rows of its composite and matte, shown over full and
  // background (the picture of before, which stay whole); shown, never sent or printed.
  PixelBufferPtr passComposite, passMatte;
  int passRows = 0;
  // A finished picture that comes with this frame, even shown only under a preview or a pass's rows:
  // what is sent and printed from now on.
  PixelBufferPtr whole;
  OutputGeometry output;

  bool partial() const { return passComposite != nullptr; }
  // The buffer the view shows row y of the full-resolution composite (of the matte) from: the pass's
  // above passRows, else the picture of before where it has the pass's size; nullptr for none.
  const PixelBuffer* compositeAt(int y) const;
  const PixelBuffer* matteAt(int y) const;
};

// A copy of a whole buffer (nullptr for none), made where nothing writes it meanwhile: into into when it
// has live's size, else in fresh memory.
PixelBufferPtr copyOf(const PixelBufferPtr& live, PixelBufferPtr into = nullptr);
// Only on the thread that writes the layer buffers (the worker) between its passes, or before it
// starts. The frame of a preview holds the preview alone; the picture a full pass ended with, all three.
OutputGeometry captureOutputGeometry(const SystemInfo& composition);
// The full picture and matte are copied into spare's buffers where they have the size, which nothing
// else may hold.
ViewFrame captureViewFrame(const SystemInfo& composition, ViewFrame spare = {});
// A preview frame carries no full picture: it takes the one of older, shown again once a full pass
// draws its rows over it.
void keepFullPicture(ViewFrame& preview, const ViewFrame& older);
// Rows first to last (excluded) of from into to, which has from's size.
void copyRows(const PixelBuffer& from, PixelBuffer& to, int first, int last);

}  // namespace plovik
