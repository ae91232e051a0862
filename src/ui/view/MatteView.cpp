/*
 * Builds the grey picture of the matte for one area of the view, by mapping each view point back
 * to an output pixel and inverting the alpha found there.
 */
#include "ui/view/MatteView.h"

#include <algorithm>
#include <cstdio>

namespace plovik {

QImage matteImage(const ViewFrame& frame, const QRect& area, const QSizeF& viewSize) {
  const int outputWidth = frame.output.pixelWidth, outputHeight = frame.output.pixelHeight;
  QImage picture(area.size(), QImage::Format_RGBA8888);
  if (picture.isNull()) {
    std::fputs("Memory not allocated!\n", stderr);
    return picture;
  }
  // The larger ratio fits the whole output into the view. An output of 4000 x 3000 in a view of
  // 800 x 700 gives 5, not 4.28, so rows from 600 down map to 3000 or more and stay grey. An empty
  // view size gives 0.
  const double scale = (viewSize.width() > 0 && viewSize.height() > 0)
                           ? std::max(outputWidth / viewSize.width(), outputHeight / viewSize.height())
                           : 0;
  for (int j = 0; j < area.height(); ++j) {
    const int imageY = static_cast<int>((area.y() + j) * scale);
    // Pixels the matte can be read at: inside the output and inside the buffer actually handed over.
    const PixelBuffer* background = imageY >= 0 && imageY < outputHeight ? frame.matteAt(imageY) : nullptr;
    const bool readableRow = background != nullptr && imageY < background->height();
    // A width of 0 for an unreadable row fails the test below for each point, which also keeps a
    // null background from being read.
    const int readableWidth = readableRow ? std::min(outputWidth, background->width()) : 0;
    std::uint8_t* out = picture.scanLine(j);
    for (int i = 0; i < area.width(); ++i) {
      const int imageX = static_cast<int>((area.x() + i) * scale);
      int grey = kOutsideMatteGrey;
      if (imageX >= 0 && imageX < readableWidth) grey = 255 - background->row(imageY)[imageX * 4 + 3];
      out[i * 4] = out[i * 4 + 1] = out[i * 4 + 2] = static_cast<std::uint8_t>(grey);
      out[i * 4 + 3] = 255;
    }
  }
  return picture;
}

}  // namespace plovik
