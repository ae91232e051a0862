// The 600 dpi canvas of a print template.
#include <QtGlobal>

#include "model/catalogues/OutputPixels.h"
#include "model/composition/SystemInfo.h"
#include "platform/Alerts.h"

namespace plovik {

// A refused page (an unknown index, no area, or a canvas too large, which is told to the user) leaves
// the canvas and index as they were: the panels keep a whole template and see that the index is not
// the one asked for.
void SystemInfo::ChangeTemplateBitmap(int templateIndex) {
  if (templateIndex == iCurrentTemplateIndex && pBitmapTemplateData) return;
  const bool known = templateIndex >= 0 && templateIndex < std::min(iPrinterPageCount, kMaxPrinterPages);
  const PrinterPage* page = known ? &oPrinterPages[static_cast<std::size_t>(templateIndex)] : nullptr;
  const std::optional<TemplateCanvasPixels> pixels = page ? templateCanvasPixels(*page) : std::nullopt;
  if (!pixels) {
    const std::string refusal = page ? templateOversizeRefusal(*page) : std::string();
    if (refusal.empty()) {
      qWarning("Print template %d has no usable page size", templateIndex);
    } else {
      qWarning("%s", refusal.c_str());
      showAlert(kTemplateOversizeTitle, refusal);
    }
    return;
  }
  PixelBufferPtr canvas = PixelBuffer::create(pixels->width, pixels->height);
  if (!canvas) {
    qWarning("No memory for the canvas of print template %d", templateIndex);
    return;
  }
  fillPixels(*canvas, {255, 255, 255, 255});
  pBitmapTemplateData = std::move(canvas);
  iCurrentTemplateIndex = templateIndex;
  iTemplateImageDPI = kTemplateCanvasDpi;
  iTemplatePixelWidth = pixels->width;
  iTemplatePixelHeight = pixels->height;
}

}  // namespace plovik
