#pragma once
// The settings of a frame effect, with a texture of its own.
#include <string>

#include "model/looks/ImageTexture.h"

namespace plovik {

struct ImageFrame {
  Relaxed<int> iFrameType = 0;  // 0 none, 1 rectangle, 2 oval, 3 heart, 4 jagged
  Relaxed<int> iFrameColorRed = 0, iFrameColorGreen = 0, iFrameColorBlue = 0;
  Relaxed<int> iFrameMode = 1;  // fill: 1 colour, 2 blurred image, 3 adjusted background, 4 image
  Relaxed<int> iFrameBlur = 20;
  // Never written or read, so the panel's width survives loading a project.
  Relaxed<int> iFrameThickness = 10;
  Relaxed<bool> bFrameArch = false;
  Relaxed<int> iFrameFeather = 25;
  Relaxed<int> iFrameTransparency = 0;
  ImageTexture oTexture = frameTexture();
  std::string sFrameImagePath;  // image of fill modes 2 and 4

  bool operator==(const ImageFrame&) const = default;
};

}  // namespace plovik
