#pragma once
// The settings of a texture effect.
#include <string>

#include "model/Relaxed.h"

namespace plovik {

struct ImageTexture {
  Relaxed<bool> bHaveTexture = false;
  std::string sTextureFileName;
  Relaxed<int> iTextureBrightness = 60;
  Relaxed<int> iTextureContrast = 50;
  Relaxed<int> iTexturePercent = 70;        // strength
  Relaxed<int> iTextureOffsetPercent = 10;  // displacement; 0 for a frame's texture
  Relaxed<bool> bWhite = false;
  Relaxed<bool> bBackgroundOnly = false;
  Relaxed<int> iTextureType = 1;

  bool operator==(const ImageTexture&) const = default;
};

// A frame's texture starts without displacement.
inline ImageTexture frameTexture() {
  ImageTexture texture;
  texture.iTextureOffsetPercent = 0;
  return texture;
}

}  // namespace plovik
