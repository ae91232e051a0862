#pragma once
// Compositions with output sizes and layer buffers, for tests and benchmarks.
#include <memory>

#include "model/composition/SystemInfo.h"

namespace plovik::test {

// Appends an entry to the composition's output-size table.
inline void addImageSize(SystemInfo& si, const char* name, double widthInches, double heightInches, int dpi) {
  ImageSize& size = si.oImageSize[static_cast<std::size_t>(si.iImageSizeCount++)];
  size.sName = name;
  size.dWidth = widthInches;
  size.dHeight = heightInches;
  size.dotsPerInch = dpi;
}

// A composition whose layer buffers are allocated for one output size, its only table entry.
inline std::unique_ptr<SystemInfo> sizedComposition(double widthInches, double heightInches, int dpi) {
  auto si = std::make_unique<SystemInfo>();
  si->iImageSizeCount = 0;
  addImageSize(*si, "", widthInches, heightInches, dpi);
  si->iSelecteImageSize = 0;
  si->ChangeImageSize();
  return si;
}

// A composition whose layers have (zeroed) buffers of the given pixel sizes, whatever its size table.
inline std::unique_ptr<SystemInfo> compositionWithBuffers(int width, int height, int previewWidth,
                                                          int previewHeight) {
  auto si = std::make_unique<SystemInfo>();
  si->iOutputPixelWidth = width;
  si->iOutputPixelHeight = height;
  si->iOutputPixelLowResWidth = previewWidth;
  si->iOutputPixelLowResHeight = previewHeight;
  for (BitmapInfo* layer :
       {si->pForegroundBitmapInfo.get(), si->pBackgroundBitmapInfo.get(), si->pCombinedBitmapInfo.get()})
    si->ChangeOutputSize(*layer);
  return si;
}

}  // namespace plovik::test
