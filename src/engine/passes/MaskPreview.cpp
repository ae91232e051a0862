/*
 * Turns the alpha of the full-resolution background into an opaque grey mask at preview size and
 * writes it to an image file. The mask is built in a buffer of its own, by taking the nearest
 * matte pixel at or before each scaled position.
 */
#include "engine/passes/MaskPreview.h"

#include <QtGlobal>
#include <cstdint>
#include <cstring>

#include "model/images/ImageExport.h"

namespace plovik {

PixelBufferPtr subjectMaskPreview(const PixelBuffer& matte, const PixelBuffer& preview) {
  PixelBufferPtr mask = PixelBuffer::create(preview.width(), preview.height());
  if (!mask || matte.width() <= 0 || matte.height() <= 0) return nullptr;
  std::memcpy(mask->data(), preview.data(), preview.byteCount());
  const long long width = preview.width(), height = preview.height();
  for (long long i = 0; i < height; ++i) {
    // The 64-bit index keeps the product from overflowing. With a matte 3000 high and a preview
    // 600 high, row 599 reads matte row 2995, so the index stays inside the matte.
    const std::uint8_t* source = matte.row(static_cast<int>(matte.height() * i / height));
    std::uint8_t* out = mask->row(static_cast<int>(i));
    for (long long k = 0; k < width; ++k) {
      // Alpha 255 becomes 0 and alpha 0 becomes 255.
      const auto value = static_cast<std::uint8_t>(255 - source[4 * (matte.width() * k / width) + 3]);
      out[4 * k] = out[4 * k + 1] = out[4 * k + 2] = value;
      out[4 * k + 3] = 255;
    }
  }
  return mask;
}

bool saveSubjectMaskPreview(const SystemInfo& si, const std::string& path, int fileType) {
  // Held for the whole save, so that a reallocation on the worker cannot free the pixels being read.
  const PixelBufferPtr matte = si.pBackgroundBitmapInfo->pBitmapData;
  const PixelBufferPtr preview = si.pCombinedBitmapInfo->pBitmapDataLowRes;
  const PixelBufferPtr mask = matte && preview ? subjectMaskPreview(*matte, *preview) : nullptr;
  if (!mask) {
    qWarning("No composite to draw the mask preview %s from", path.c_str());
    return false;
  }
  return writeImageFile(*mask, path, fileType, si.iOutputImageLowResDPI);
}

}  // namespace plovik
