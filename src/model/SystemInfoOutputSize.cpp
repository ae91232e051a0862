// Output size and layer buffers of a composition.
#include <QtGlobal>
#include <cmath>
#include <cstdio>
#include <limits>
#include <new>

#include "model/SystemInfo.h"

namespace plovik {

namespace {

constexpr double kPreviewPixels = 300000;

// trunc(v + 0.5) as a pixel count, or 0 when it is not a usable one.
int pixelCount(double value) {
  const double rounded = std::trunc(value + 0.5);
  return rounded >= 1 && rounded <= std::numeric_limits<int>::max() ? static_cast<int>(rounded) : 0;
}

}  // namespace

void SystemInfo::ChangeImageSize() {
  ImageSize size;
  {
    // A copy under the settings lock: the size editor changes the table on the main thread.
    const std::lock_guard lock(settingsMutex());
    if (iImageSizeCount <= 0) return;
    if (iSelecteImageSize < 0 || iSelecteImageSize >= iImageSizeCount) {
      iSelecteImageSize = 0;
      sImageSizeName = oImageSize[0].sName;
    }
    size = oImageSize[static_cast<std::size_t>(iSelecteImageSize)];
  }
  const double width = size.dWidth, height = size.dHeight;
  const int dpi = size.dotsPerInch;
  // An entry without area would divide by zero; one whose pixel sizes do not fit would give
  // nonsense. Either is refused and the previous size stays.
  if (!(width > 0) || !(height > 0) || dpi <= 0 || !std::isfinite(width * height)) {
    qWarning("Output size \"%s\" has no area; keeping the previous size", size.sName.c_str());
    return;
  }
  const int lowResDpi = static_cast<int>(std::sqrt(std::trunc(kPreviewPixels / (width * height))));
  const int pixelWidth = pixelCount(dpi * width), pixelHeight = pixelCount(dpi * height);
  const int lowResWidth = pixelCount(lowResDpi * width), lowResHeight = pixelCount(lowResDpi * height);
  if (pixelWidth == 0 || pixelHeight == 0 || lowResWidth == 0 || lowResHeight == 0) {
    qWarning("Output size \"%s\" gives no pixels; keeping the previous size", size.sName.c_str());
    return;
  }

  dOutputImageWidthInInches = width;
  dOutputImageHeightInInches = height;
  iOutputImageDPI = dpi;
  iOutputPixelWidth = pixelWidth;
  iOutputPixelHeight = pixelHeight;
  iOutputImageLowResDPI = lowResDpi;
  iOutputPixelLowResWidth = lowResWidth;
  iOutputPixelLowResHeight = lowResHeight;

  ChangeOutputSize(*pForegroundBitmapInfo);
  ChangeOutputSize(*pBackgroundBitmapInfo);
  ChangeOutputSize(*pCombinedBitmapInfo);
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

void SystemInfo::ChangeOutputSize(BitmapInfo& layer) {
  std::fputs(" ******Createing Image\n", stderr);
  // The old buffers go first so that old and new are never held at once (a frame the view still
  // shows keeps its own reference), and so that no buffer of the old size outlives a failure here.
  layer.pBitmapData.reset();
  layer.pBitmapDataLowRes.reset();
  pHairDetectBitmap.clear();
  pHairDetectBitmap.shrink_to_fit();
  layer.pBitmapData = PixelBuffer::create(iOutputPixelWidth, iOutputPixelHeight);
  if (!layer.pBitmapData) return;
  layer.pBitmapDataLowRes = PixelBuffer::create(iOutputPixelLowResWidth, iOutputPixelLowResHeight);
  if (!layer.pBitmapDataLowRes) return;
  try {
    pHairDetectBitmap.resize(static_cast<std::size_t>(iOutputPixelLowResWidth) * iOutputPixelLowResHeight *
                             4);
  } catch (const std::bad_alloc&) {
    qWarning("Memory not allocated!");
  }
}

}  // namespace plovik
