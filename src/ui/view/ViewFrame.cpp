/*
 * Copies the layer buffers into frames that the view can hold, and picks the buffer from which
 * each row is shown. A capture takes the preview, and unless that is the picture to show, the full
 * composite and matte too, reusing a spare frame's memory where sizes match. A preview frame can
 * instead share the full picture of an older frame.
 */
#include "ui/view/ViewFrame.h"

#include <cstring>

namespace plovik {

namespace {

// With passRows at 300, rows 0 to 299 come from the pass and row 300 onward from the earlier
// picture, if its size matches. Without a pass the earlier picture serves whatever its size, and
// may be null.
const PixelBuffer* rowSource(const PixelBufferPtr& pass, int passRows, const PixelBufferPtr& before, int y) {
  if (!pass) return before.get();
  if (y < passRows) return pass.get();
  const bool sameSize = before && before->width() == pass->width() && before->height() == pass->height();
  return sameSize ? before.get() : nullptr;
}

}  // namespace

const PixelBuffer* ViewFrame::compositeAt(int y) const { return rowSource(passComposite, passRows, full, y); }

const PixelBuffer* ViewFrame::matteAt(int y) const { return rowSource(passMatte, passRows, background, y); }

PixelBufferPtr copyOf(const PixelBufferPtr& live, PixelBufferPtr into) {
  if (!live) return nullptr;
  // The old buffer is overwritten, so the caller must hand over one that nobody else is reading.
  PixelBufferPtr copy = into && into->width() == live->width() && into->height() == live->height()
                            ? std::move(into)
                            : PixelBuffer::create(live->width(), live->height());
  if (copy) copyRows(*live, *copy, 0, live->height());
  return copy;
}

OutputGeometry captureOutputGeometry(const SystemInfo& composition) {
  return {composition.iOutputPixelWidth, composition.iOutputPixelHeight,
          composition.dOutputImageWidthInInches, composition.dOutputImageHeightInInches,
          composition.iOutputImageDPI};
}

ViewFrame captureViewFrame(const SystemInfo& composition, ViewFrame spare) {
  ViewFrame frame;
  frame.lowRes = composition.bShowLowRes.load();
  // Copied in both modes, and into new memory, as spare's preview is not reused.
  frame.preview = copyOf(composition.pCombinedBitmapInfo->pBitmapDataLowRes);
  // A preview is shown alone; the full-resolution picture also shows its matte on request.
  if (!frame.lowRes) {
    frame.full = copyOf(composition.pCombinedBitmapInfo->pBitmapData, std::move(spare.full));
    frame.background = copyOf(composition.pBackgroundBitmapInfo->pBitmapData, std::move(spare.background));
  }
  frame.output = captureOutputGeometry(composition);
  return frame;
}

void keepFullPicture(ViewFrame& preview, const ViewFrame& older) {
  // Only the pointers are shared below, not the pixels; a frame that already has a full picture
  // keeps it.
  if (!preview.lowRes || preview.full) return;
  preview.full = older.full;
  preview.background = older.background;
}

void copyRows(const PixelBuffer& from, PixelBuffer& to, int first, int last) {
  // Leaves before the subtraction is cast to an unsigned size, where a negative count would become
  // huge.
  if (last <= first) return;
  const std::size_t stride = from.stride();
  // One block copy covers all the rows, so both buffers need the same stride.
  std::memcpy(to.row(first), from.row(first), stride * std::size_t(last - first));
}

}  // namespace plovik
