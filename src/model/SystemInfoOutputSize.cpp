// Output size and layer buffers of a composition.
#include <cmath>

#include "model/SystemInfo.h"

namespace plovik {

void SystemInfo::ChangeImageSize() {
  if (iImageSizeCount <= 0) return;
  const int index = (iSelecteImageSize >= 0 && iSelecteImageSize < iImageSizeCount) ? iSelecteImageSize : 0;
  const ImageSize& size = oImageSize[static_cast<std::size_t>(index)];
  const double width = size.dWidth, height = size.dHeight;
  const int dpi = size.dotsPerInch;
  // An entry without a page or a resolution would give empty buffers and divisions by zero later.
  if (!(width > 0) || !(height > 0) || dpi <= 0) return;

  dOutputImageWidthInInches = width;
  dOutputImageHeightInInches = height;
  iOutputImageDPI = dpi;
  iOutputPixelWidth = static_cast<int>(dpi * width + 0.5);
  iOutputPixelHeight = static_cast<int>(dpi * height + 0.5);
  iOutputImageLowResDPI = static_cast<int>(std::sqrt(std::trunc(300000.0 / (width * height))));
  iOutputPixelLowResWidth = static_cast<int>(iOutputImageLowResDPI * width + 0.5);
  iOutputPixelLowResHeight = static_cast<int>(iOutputImageLowResDPI * height + 0.5);

  for (BitmapInfo* layer :
       {pForegroundBitmapInfo.get(), pBackgroundBitmapInfo.get(), pCombinedBitmapInfo.get()}) {
    layer->pBitmapData = PixelBuffer::create(iOutputPixelWidth, iOutputPixelHeight);
    layer->pBitmapDataLowRes = PixelBuffer::create(iOutputPixelLowResWidth, iOutputPixelLowResHeight);
  }
  pForegroundBitmapInfo->bOrgFileChange = true;
  pBackgroundBitmapInfo->bOrgFileChange = true;
}

bool SystemInfo::buffersMatchOutputSize() const {
  const auto fits = [](const PixelBufferPtr& buffer, int width, int height) {
    return buffer && buffer->width() == width && buffer->height() == height;
  };
  for (const BitmapInfo* layer :
       {pForegroundBitmapInfo.get(), pBackgroundBitmapInfo.get(), pCombinedBitmapInfo.get()}) {
    if (layer == nullptr || !fits(layer->pBitmapData, iOutputPixelWidth, iOutputPixelHeight) ||
        !fits(layer->pBitmapDataLowRes, iOutputPixelLowResWidth, iOutputPixelLowResHeight))
      return false;
  }
  return true;
}

void SystemInfo::ChangeBitmapScale(BitmapInfo& layer) {}

}  // namespace plovik
