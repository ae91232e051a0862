// The 600 dpi canvas of a print template.
#include <QtGlobal>
#include <limits>

#include "model/SystemInfo.h"

namespace plovik {

namespace {

constexpr int kTemplateDpi = 600;

// Hundredths of an inch at 600 dpi; 0 when the page is empty or too large for a buffer.
int templatePixels(std::int64_t hundredths) {
  constexpr std::int64_t kLargest = std::numeric_limits<int>::max() / 6;
  return hundredths > 0 && hundredths <= kLargest ? static_cast<int>(hundredths * 6) : 0;
}

}  // namespace

void SystemInfo::ChangeTemplateBitmap(int templateIndex) {
  if (templateIndex == iCurrentTemplateIndex) return;
  iCurrentTemplateIndex = templateIndex;
  iTemplateImageDPI = kTemplateDpi;
  pBitmapTemplateData.reset();
  const bool known = templateIndex >= 0 && templateIndex < iPrinterPageCount;
  const PrinterPage* page = known ? &oPrinterPages[static_cast<std::size_t>(templateIndex)] : nullptr;
  iTemplatePixelWidth = page ? templatePixels(page->iPageWidth) : 0;
  iTemplatePixelHeight = page ? templatePixels(page->iPageHeight) : 0;
  if (iTemplatePixelWidth == 0 || iTemplatePixelHeight == 0)
    qWarning("Print template %d has no usable page size", templateIndex);
  else
    pBitmapTemplateData = PixelBuffer::create(iTemplatePixelWidth, iTemplatePixelHeight);
  if (!pBitmapTemplateData) {
    iCurrentTemplateIndex = -1;
    return;
  }
  fillPixels(*pBitmapTemplateData, {255, 255, 255, 255});
}

}  // namespace plovik
