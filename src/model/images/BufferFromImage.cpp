/*
 * Copies a picture into a newly created buffer, taking the buffer's stride as the length of each
 * row, so a converted row must hold at least that many bytes.
 */
#include "model/images/BufferFromImage.h"

#include <cstring>

namespace plovik {

PixelBufferPtr bufferFromImage(const QImage& picture) {
  if (picture.isNull()) return nullptr;
  const QImage converted = picture.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
  PixelBufferPtr buffer = PixelBuffer::create(converted.width(), converted.height());
  if (!buffer) return nullptr;
  for (int y = 0; y < converted.height(); ++y)
    std::memcpy(buffer->row(y), converted.constScanLine(y), buffer->stride());
  return buffer;
}

}  // namespace plovik
