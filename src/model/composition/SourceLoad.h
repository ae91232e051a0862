#pragma once
// A layer's source from its file to its opaque canvas, in one call for the thread that renders the
// composition. The caller swaps the canvas in only on success, so a failure keeps the old picture.
#include <string>

#include "model/PixelBuffer.h"
#include "model/composition/SourceCanvas.h"
#include "platform/GuardedRead.h"

namespace plovik {

struct SourceTurn {
  double rotate = 0;  // the layer's rotation, degrees clockwise
  double tilt = 0;    // the layer's tilt, degrees clockwise
  bool flipHorizontal = false;
};

struct SourceLoad {
  PixelBufferPtr canvas;     // set on success only
  std::string error;         // why it failed, for the log
  std::string alertMessage;  // when not empty, the message the user must be shown
};

// link: whether a link at path is followed (only for a file the user named).
SourceLoad loadSource(const std::string& path, const SourceTurn& turn, LinkAtName link = LinkAtName::Refuse,
                      Rgba8 fill = kSourceCanvasFill);

}  // namespace plovik
