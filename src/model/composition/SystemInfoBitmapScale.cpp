// Drawing a layer's decoded source into its buffers.
#include <QPainter>
#include <QtGlobal>
#include <cmath>

#include "model/composition/SourcePlacement.h"
#include "model/composition/SystemInfo.h"

namespace plovik {

namespace {

std::uint8_t colourByte(double value) {
  if (!(value > 0)) return 0;
  return value >= 255 ? 255 : static_cast<std::uint8_t>(std::lround(value));
}

struct Placement {
  const PixelBuffer* source;  // nullptr: the layer has no decoded source
  bool byHeight;
  std::int64_t xOffset, yOffset;
  double zoom;
};

void drawIntoBuffer(PixelBuffer& buffer, const Placement& placement, Rgba8 backdrop) {
  fillPixels(buffer, backdrop);
  if (placement.source == nullptr) return;
  const PixelBuffer& source = *placement.source;
  const PageRect rect = placedSource(placement.byHeight, source.width(), source.height(), buffer.width(),
                                     buffer.height(), placement.xOffset, placement.yOffset, placement.zoom);
  // A zoom read from a damaged project can be anything; nothing sensible can be drawn from it.
  if (!(rect.width > 0) || !(rect.height > 0) || !std::isfinite(rect.x + rect.y + rect.width + rect.height))
    return;
  QImage target = buffer.image();
  QPainter painter(&target);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(toQtRect(rect, buffer.height()), source.image());
}

}  // namespace

void SystemInfo::ChangeBitmapScale(BitmapInfo& layer) {
  // Held for the whole drawing, whatever another decode does to the layer meanwhile.
  const PixelBufferPtr source = layer.orgBitmapData;
  const PixelBufferPtr preview = layer.pBitmapDataLowRes;
  const PixelBufferPtr full = layer.pBitmapData;
  if (!preview || !full) qWarning("Memory not allocated!");

  const bool foreground = layer.iBitmapType == 0;
  if (&layer == pForegroundBitmapInfo.get()) ++foregroundGeneration;
  Placement placement{source.get(), false, layer.iOrgXoff, layer.iOrgYoff, layer.fScale};
  if (source) {
    // The choice is made once, on the preview's page, so both resolutions show the same framing.
    placement.byHeight = scaledByHeight(foreground, source->width(), source->height(),
                                        iOutputPixelLowResWidth, iOutputPixelLowResHeight);
    layer.fOrgScale = placementScale(placement.byHeight, source->width(), source->height(), iOutputPixelWidth,
                                     iOutputPixelHeight);
  }
  const Rgba8 backdrop{colourByte(baseRed), colourByte(baseGreen), colourByte(baseBlue), 255};

  if (preview) drawIntoBuffer(*preview, placement, backdrop);
  if (!full) return;
  // While the view's layer is dragged only the preview is shown; the full page waits for the release.
  const std::atomic<bool>* mouseDown = pViewMouseDown.load();
  if (mouseDown != nullptr && mouseDown->load()) placement.source = nullptr;
  drawIntoBuffer(*full, placement, backdrop);
}

}  // namespace plovik
