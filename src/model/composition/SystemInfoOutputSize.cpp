// Output size and layer buffers of a composition.
#include <QtGlobal>
#include <cstdio>
#include <new>

#include "model/catalogues/OutputPixels.h"
#include "model/composition/SystemInfo.h"
#include "platform/Alerts.h"

namespace plovik {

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
  const std::optional<OutputPixels> pixels = outputPixelsOf(size.dWidth, size.dHeight, size.dotsPerInch);
  const std::string refusal = oversizeRefusal(size);
  // An entry without area would divide by zero, one whose pixel sizes do not fit would give nonsense
  // and one too large would take gigabytes: each is refused and the size in use stays.
  if (!pixels || !refusal.empty()) {
    // With no size applied yet (a default project naming such an entry) there is no previous size:
    // the first entry of the list is taken instead, so that the layers have buffers.
    std::string first;
    if (!appliedOutputSize_) {
      const std::lock_guard lock(settingsMutex());
      if (iSelecteImageSize != 0) {
        iSelecteImageSize = 0;
        sImageSizeName = first = oImageSize[0].sName;
      }
    }
    // The first entry refused as well leaves no size at all: the alert must not promise one.
    const std::string instead = !first.empty()
                                    ? "The first size of the list, \"" + first + "\", is used instead."
                                : appliedOutputSize_ ? std::string("The previous size is kept.")
                                                     : std::string(kNoOutputSize);
    if (!pixels) qWarning("Output size \"%s\" gives no pixels. %s", size.sName.c_str(), instead.c_str());
    if (!refusal.empty()) {
      qWarning("%s", refusal.c_str());
      showAlert(kOversizeTitle, refusal + " " + instead);
    }
    if (!first.empty()) return ChangeImageSize();
    keepAppliedOutputSize();
    return;
  }

  dOutputImageWidthInInches = size.dWidth;
  dOutputImageHeightInInches = size.dHeight;
  iOutputImageDPI = size.dotsPerInch;
  iOutputPixelWidth = pixels->width;
  iOutputPixelHeight = pixels->height;
  iOutputImageLowResDPI = pixels->previewDpi;
  iOutputPixelLowResWidth = pixels->previewWidth;
  iOutputPixelLowResHeight = pixels->previewHeight;
  appliedOutputSize_ = outputSizeFields();

  ChangeOutputSize(*pForegroundBitmapInfo);
  ChangeOutputSize(*pBackgroundBitmapInfo);
  ChangeOutputSize(*pCombinedBitmapInfo);
  pForegroundBitmapInfo->bOrgFileChange = true;
  pBackgroundBitmapInfo->bOrgFileChange = true;
}

void SystemInfo::keepAppliedOutputSize() {
  // Nothing applied yet (a first size refused): there are no buffers to describe.
  if (!appliedOutputSize_) return;
  LoadedOutputSize size = *appliedOutputSize_;
  const std::lock_guard lock(settingsMutex());
  // The entry may have moved since (an earlier one deleted): follow it by name.
  size.iSelecteImageSize = sizeIndexFor(size.sImageSizeName, size.iSelecteImageSize);
  setOutputSizeFields(size);
}

LoadedOutputSize SystemInfo::outputSizeFields() const {
  return LoadedOutputSize{
      dOutputImageWidthInInches, dOutputImageHeightInInches, imageSizeName(),    iSelecteImageSize,
      iOutputImageDPI,           iOutputPixelWidth,          iOutputPixelHeight, iOutputImageLowResDPI,
      iOutputPixelLowResWidth,   iOutputPixelLowResHeight};
}

void SystemInfo::setOutputSizeFields(const LoadedOutputSize& size) {
  dOutputImageWidthInInches = size.dOutputImageWidthInInches;
  dOutputImageHeightInInches = size.dOutputImageHeightInInches;
  sImageSizeName = size.sImageSizeName;
  iSelecteImageSize = size.iSelecteImageSize;
  iOutputImageDPI = size.iOutputImageDPI;
  iOutputPixelWidth = size.iOutputPixelWidth;
  iOutputPixelHeight = size.iOutputPixelHeight;
  iOutputImageLowResDPI = size.iOutputImageLowResDPI;
  iOutputPixelLowResWidth = size.iOutputPixelLowResWidth;
  iOutputPixelLowResHeight = size.iOutputPixelLowResHeight;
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
  for (std::vector<std::uint8_t>& mask : oShadowMask) std::vector<std::uint8_t>().swap(mask);
  for (KeptLightMap& map : oKeptLightMaps) map = {};
  if (&layer == pForegroundBitmapInfo.get()) ++foregroundGeneration;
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
