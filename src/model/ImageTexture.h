#pragma once
// The settings of a texture effect.
#include <string>

namespace plovik {

struct ImageTexture {
  bool bHaveTexture = false;
  std::string sTextureFileName;
  int iTextureBrightness = 60;
  int iTextureContrast = 50;
  int iTexturePercent = 70;        // strength
  int iTextureOffsetPercent = 10;  // displacement; 0 for a frame's texture
  bool bWhite = false;
  bool bBackgroundOnly = false;
  int iTextureType = 1;

  bool operator==(const ImageTexture&) const = default;
};

// A frame's texture starts without displacement.
inline ImageTexture frameTexture() {
  ImageTexture texture;
  texture.iTextureOffsetPercent = 0;
  return texture;
}

}  // namespace plovik
