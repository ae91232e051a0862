#include "ui/view/ViewFrame.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace plovik {

namespace {

// The first rows rows from live, the rest from shown when it has live's size, else left clear.
PixelBufferPtr copyWrittenRows(const PixelBufferPtr& live, int rows, const PixelBufferPtr& shown) {
  if (!live) return nullptr;
  PixelBufferPtr copy = PixelBuffer::create(live->width(), live->height());
  if (!copy) return nullptr;
  const std::size_t stride = live->stride();
  const std::size_t top = stride * std::size_t(std::clamp(rows, 0, live->height()));
  std::memcpy(copy->data(), live->data(), top);
  if (shown && shown->width() == live->width() && shown->height() == live->height())
    std::memcpy(copy->data() + top, shown->data() + top, live->byteCount() - top);
  return copy;
}

}  // namespace

PixelBufferPtr copyOf(const PixelBufferPtr& live) {
  return copyWrittenRows(live, std::numeric_limits<int>::max(), nullptr);
}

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

ViewFrame captureWrittenRows(const SystemInfo& composition, int rows, const ViewFrame& shown) {
  ViewFrame frame;
  frame.partial = true;
  frame.preview = copyOf(composition.pCombinedBitmapInfo->pBitmapDataLowRes);
  frame.full = copyWrittenRows(composition.pCombinedBitmapInfo->pBitmapData, rows, shown.full);
  frame.background = copyWrittenRows(composition.pBackgroundBitmapInfo->pBitmapData, rows, shown.background);
  frame.output = captureOutputGeometry(composition);
  return frame;
}

}  // namespace plovik
