#pragma once
// What a project load leaves for the rendering thread to swap in at the start of its next cycle: the
// objects a pass may be drawing (labels, textures, frames) and the values it sizes its buffers and
// label loops by (output size, free-label count and selections). Each part is empty when the load did
// not change it.
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/looks/FontObject.h"
#include "model/looks/ImageFrame.h"
#include "model/looks/ImageTexture.h"

namespace plovik {

// The output size of a project; member names are the composition's.
struct LoadedOutputSize {
  double dOutputImageWidthInInches = 0, dOutputImageHeightInInches = 0;
  std::string sImageSizeName;
  int iSelecteImageSize = 0;
  int iOutputImageDPI = 0;
  int iOutputPixelWidth = 0, iOutputPixelHeight = 0;
  int iOutputImageLowResDPI = 0;
  int iOutputPixelLowResWidth = 0, iOutputPixelLowResHeight = 0;
};

// The free-label count and selections as a project file holds them, before any check.
struct LoadedLabelIndices {
  int iFontObjectCount = 0;
  int iSelectedFontObject = 0, iSelectedImageObject = 0;
};

struct PendingProject {
  std::optional<LoadedOutputSize> outputSize;
  std::array<std::optional<FontObject>, kFixedLabels> fixedLabels;
  // Replaces the first labels.size() free labels and becomes the count.
  std::optional<std::vector<std::shared_ptr<FontObject>>> freeLabels;
  std::optional<int> selectedFontObject, selectedImageObject;
  std::shared_ptr<ImageTexture> imageTexture, reflectionTexture;
  std::shared_ptr<ImageFrame> frame, frameOverlay;
};

}  // namespace plovik
