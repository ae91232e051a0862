#include "ui/view/ViewFrame.h"

#include <cstring>

namespace plovik {

namespace {

PixelBufferPtr copyOf(const PixelBufferPtr& live) {
  if (!live) return nullptr;
  PixelBufferPtr copy = PixelBuffer::create(live->width(), live->height());
  if (copy) std::memcpy(copy->data(), live->data(), live->byteCount());
  return copy;
}

}  // namespace

OutputGeometry captureOutputGeometry(const SystemInfo& composition) {
  return {composition.iOutputPixelWidth, composition.iOutputPixelHeight,
          composition.dOutputImageWidthInInches, composition.dOutputImageHeightInInches,
          composition.iOutputImageDPI};
}

ViewFrame captureViewFrame(const SystemInfo& composition) {
  ViewFrame frame;
  frame.lowRes = composition.bShowLowRes.load();
  frame.preview = copyOf(composition.pCombinedBitmapInfo->pBitmapDataLowRes);
  // A preview is shown alone; the full-resolution picture also shows its matte on request.
  if (!frame.lowRes) {
    frame.full = copyOf(composition.pCombinedBitmapInfo->pBitmapData);
    frame.background = copyOf(composition.pBackgroundBitmapInfo->pBitmapData);
  }
  frame.output = captureOutputGeometry(composition);
  return frame;
}

}  // namespace plovik
