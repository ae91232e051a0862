#pragma once
// Photoshop files through ImageMagick: the flattened composite of 8- or 16-bit RGB, greyscale or
// CMYK documents, converted to sRGB.
#include <QByteArray>
#include <QImage>
#include <string>

namespace plovik {

// Format_RGBX8888 for an opaque document, Format_RGBA8888 when it has transparency. On failure a null
// image and the reason in error.
QImage decodePsd(const QByteArray& fileBytes, std::string& error);

}  // namespace plovik
