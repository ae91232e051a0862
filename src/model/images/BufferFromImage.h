#pragma once
// Copying a decoded picture into a layer-format buffer.
#include <QImage>

#include "model/PixelBuffer.h"

namespace plovik {

// The picture converted to premultiplied RGBA and copied row by row (a QImage's rows may be padded
// beyond width x 4 bytes). nullptr for a null picture or when memory runs out.
PixelBufferPtr bufferFromImage(const QImage& picture);

}  // namespace plovik
