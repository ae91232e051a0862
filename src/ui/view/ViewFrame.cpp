#include "ui/view/ViewFrame.h"

#include <cstring>

namespace plovik {

namespace {

PixelBufferPtr copyOf(const PixelBufferPtr& live) {
  if (!live) return nullptr;
  PixelBufferPtr copy = PixelBuffer::create(live->width(), live->height());
  if (copy) copyRows(*live, *copy, 0, live->height());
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

void keepFullPicture(ViewFrame& preview, const ViewFrame& older) {
  if (!preview.lowRes || preview.full) return;
  preview.full = older.full;
  preview.background = older.background;
}

void copyRows(const PixelBuffer& from, PixelBuffer& to, int first, int last) {
  if (last <= first) return;
  const std::size_t stride = from.stride();
  std::memcpy(to.row(first), from.row(first), stride * std::size_t(last - first));
}

}  // namespace plovik
