#pragma once
// Writers of real image files for tests and benchmarks, each through the encoder a user's files come
// from: Qt's writers for JPEG, PNG and TIFF, ImageMagick for PSD, exiftool for the EXIF orientation,
// and our own minimal writer for DNG (no packaged tool writes one). Each returns false on failure.
#include <QImage>
#include <QString>

namespace plovik::testimages {

// The format follows the file suffix; JPEG at the given quality.
bool writeImageFile(const QImage& image, const QString& path, int quality = 95);

enum class PsdColour { Rgb, Grey, Cmyk };
// A flattened PSD of the image at 8 or 16 bits a sample.
bool writePsd(const QImage& image, const QString& path, int bitsPerSample = 8,
              PsdColour colour = PsdColour::Rgb);

// Sets the EXIF orientation tag (1 to 8) of an existing file in place.
bool setExifOrientation(const QString& path, int orientation);

enum class DngLayout {
  Bayer,      // one 16-bit sample a pixel through an RGGB colour filter, as a sensor delivers it
  LinearGrey  // already demosaiced, one 16-bit grey sample a pixel (a monochrome camera)
};
// An uncompressed little-endian DNG whose camera space is linear sRGB, so the colours it decodes to
// follow the image's. The image must be at least 22 x 22 pixels, the smallest a raw decoder accepts.
bool writeDng(const QImage& image, const QString& path, DngLayout layout = DngLayout::Bayer);

}  // namespace plovik::testimages
