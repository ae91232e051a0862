/*
 * Writes test images to disk in several formats and reports failure as false. Ordinary formats go
 * through Qt and PSD through ImageMagick, while the DNG is assembled byte by byte as a
 * little-endian TIFF. For that, small helpers build directory entries with their value bytes
 * ready, and writeDng works out the sizes of all parts before it writes any offset.
 * setExifOrientation changes a file that already exists, so it has to run after the image is
 * written.
 */
#include "support/FixtureFiles.h"

#include <Magick++.h>

#include <QFile>
#include <QImageWriter>
#include <QProcess>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "model/images/MagickInit.h"

namespace plovik::testimages {

// QImageWriter picks the format from the path's suffix, so an unknown suffix makes the write fail.
bool writeImageFile(const QImage& image, const QString& path, int quality) {
  QImageWriter writer(path);
  writer.setQuality(quality);
  return writer.write(image);
}

bool writePsd(const QImage& image, const QString& path, int bitsPerSample, PsdColour colour) {
  ensureMagickInitialized();
  const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888);
  try {
    // Magick reads the pixels as one packed block. RGBA8888 rows take exactly 4 bytes per pixel
    // and so have no padding that would skew the picture.
    Magick::Image psd(static_cast<size_t>(rgba.width()), static_cast<size_t>(rgba.height()), "RGBA",
                      Magick::CharPixel, rgba.constBits());
    // The conversion gives every image an alpha channel; this keeps it only where the source had
    // one.
    psd.matte(image.hasAlphaChannel());
    if (colour == PsdColour::Grey) psd.type(Magick::GrayscaleType);
    if (colour == PsdColour::Cmyk) psd.colorSpace(Magick::CMYKColorspace);
    psd.depth(static_cast<size_t>(bitsPerSample));
    psd.magick("PSD");
    // Through memory, so that no character of the path is taken for ImageMagick's own syntax.
    Magick::Blob blob;
    psd.write(&blob);
    QFile out(path);
    return out.open(QIODevice::WriteOnly) &&
           out.write(static_cast<const char*>(blob.data()), static_cast<qint64>(blob.length())) ==
               static_cast<qint64>(blob.length());
  } catch (const Magick::Exception&) {
    return false;
  }
}

// Waits for exiftool to end. -n passes the orientation as a plain number, and -overwrite_original
// leaves no backup copy beside the file. The result is also false when exiftool cannot be started.
bool setExifOrientation(const QString& path, int orientation) {
  return QProcess::execute("exiftool", {"-q", "-overwrite_original", "-n",
                                        QString("-Orientation=%1").arg(orientation), path}) == 0;
}

namespace {

enum TiffType : std::uint16_t {
  kByte = 1,
  kAscii = 2,
  kShort = 3,
  kLong = 4,
  kRational = 5,
  kSRational = 10
};

// count is the number of values, not of bytes: two shorts have count 2 and 4 bytes.
struct TiffEntry {
  std::uint16_t tag;
  std::uint16_t type;
  std::uint32_t count;
  std::vector<std::uint8_t> bytes;  // little-endian value bytes
};

// Low byte first, upper 16 bits dropped: 0x1234 is stored as 34 12.
void put16(std::vector<std::uint8_t>& out, std::uint32_t value) {
  out.push_back(static_cast<std::uint8_t>(value));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  put16(out, value & 0xffff);
  put16(out, value >> 16);
}

TiffEntry shorts(std::uint16_t tag, std::initializer_list<std::uint32_t> values) {
  TiffEntry entry{tag, kShort, static_cast<std::uint32_t>(values.size()), {}};
  for (auto value : values) put16(entry.bytes, value);
  return entry;
}

TiffEntry longs(std::uint16_t tag, std::initializer_list<std::uint32_t> values) {
  TiffEntry entry{tag, kLong, static_cast<std::uint32_t>(values.size()), {}};
  for (auto value : values) put32(entry.bytes, value);
  return entry;
}

TiffEntry bytes(std::uint16_t tag, std::initializer_list<std::uint8_t> values) {
  return {tag, kByte, static_cast<std::uint32_t>(values.size()), std::vector<std::uint8_t>(values)};
}

// TIFF counts the closing zero byte, so "Plovik" has count 7.
TiffEntry ascii(std::uint16_t tag, const std::string& text) {
  TiffEntry entry{tag, kAscii, static_cast<std::uint32_t>(text.size() + 1), {text.begin(), text.end()}};
  entry.bytes.push_back(0);
  return entry;
}

// Stores each value as a numerator over 10000, so four decimals survive: -1.5372 becomes -15372 /
// 10000. The cast through int32 keeps the two's complement bits of negative values, which read
// back correctly only under the signed type.
TiffEntry rationals(std::uint16_t tag, std::uint16_t type, const std::vector<double>& values) {
  TiffEntry entry{tag, type, static_cast<std::uint32_t>(values.size()), {}};
  for (double value : values) {
    put32(entry.bytes, static_cast<std::uint32_t>(static_cast<std::int32_t>(std::lround(value * 10000))));
    put32(entry.bytes, 10000);
  }
  return entry;
}

// The standard sRGB decoding curve, from 0..255 to linear 0..1, with its straight segment near
// black.
double linearFromSrgb(int value) {
  const double v = value / 255.0;
  return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

// 16-bit linear samples, kept below the white level so that highlights are not clipped.
std::uint16_t sensorValue(int srgb) { return static_cast<std::uint16_t>(linearFromSrgb(srgb) * 60000 + 0.5); }

}  // namespace

// The parts follow one another as header, directory, values too long for their entries, then
// samples. Images under 22 pixels on either side are refused.
bool writeDng(const QImage& image, const QString& path, DngLayout layout) {
  const int width = image.width(), height = image.height();
  if (width < 22 || height < 22) return false;
  const QImage rgb = image.convertToFormat(QImage::Format_RGBX8888);

  std::vector<std::uint8_t> strip;
  strip.reserve(static_cast<std::size_t>(width) * height * 2);
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* row = rgb.constScanLine(y);
    for (int x = 0; x < width; ++x) {
      const std::uint8_t* pixel = row + 4 * x;
      int value;
      if (layout == DngLayout::Bayer) {
        // RGGB: red on even rows and columns, blue on odd rows and columns, green elsewhere.
        const int channel = (y % 2) + (x % 2);
        value = sensorValue(pixel[channel]);
      } else {
        // Integer luma with weights that add up to 1000; the 500 rounds to nearest. (200, 100, 50)
        // gives 124.
        value = sensorValue((pixel[0] * 299 + pixel[1] * 587 + pixel[2] * 114 + 500) / 1000);
      }
      put16(strip, static_cast<std::uint32_t>(value));
    }
  }

  const bool bayer = layout == DngLayout::Bayer;
  // TIFF wants entries in ascending tag order and nothing sorts them here, so a new entry has to
  // go in at its place.
  std::vector<TiffEntry> entries = {
      longs(254, {0}),
      longs(256, {static_cast<std::uint32_t>(width)}),
      longs(257, {static_cast<std::uint32_t>(height)}),
      shorts(258, {16}),
      shorts(259, {1}),
      shorts(262, {bayer ? 32803u : 34892u}),
      ascii(271, "Plovik"),
      ascii(272, "Fixture"),
      longs(273, {0}),  // strip offset, filled in below
      shorts(274, {1}),
      shorts(277, {1}),
      longs(278, {static_cast<std::uint32_t>(height)}),
      longs(279, {static_cast<std::uint32_t>(strip.size())}),
      shorts(284, {1}),
  };
  if (bayer) {
    entries.push_back(shorts(33421, {2, 2}));
    // Must match the channel choice in the sample loop: red, green, green, blue over each 2 x 2
    // block.
    entries.push_back(bytes(33422, {0, 1, 1, 2}));
  }
  entries.push_back(bytes(50706, {1, 4, 0, 0}));
  entries.push_back(bytes(50707, {1, 1, 0, 0}));
  entries.push_back(ascii(50708, "Plovik Fixture"));
  entries.push_back(longs(50717, {65535}));
  // XYZ (D65) to linear sRGB: the camera's own space is linear sRGB.
  entries.push_back(rationals(50721, kSRational,
                              {3.2406, -1.5372, -0.4986, -0.9689, 1.8758, 0.0415, 0.0557, -0.2040, 1.0570}));
  entries.push_back(rationals(50728, kRational, {1, 1, 1}));
  entries.push_back(shorts(50778, {21}));

  // A 2-byte entry count, 12 bytes per entry and a 4-byte offset of the next directory.
  const std::uint32_t ifdSize = 2 + 12 * static_cast<std::uint32_t>(entries.size()) + 4;
  std::uint32_t extraSize = 0;
  for (const auto& entry : entries)
    if (entry.bytes.size() > 4) extraSize += static_cast<std::uint32_t>((entry.bytes.size() + 1) & ~1u);
  // For the Bayer layout, 23 entries make a directory of 282 bytes and the long values take 128,
  // so the samples start at 8 + 282 + 128 = 418.
  const std::uint32_t stripOffset = 8 + ifdSize + extraSize;
  for (auto& entry : entries)
    if (entry.tag == 273) {
      // The placeholder is swapped for another 4-byte value, so the sizes computed above still
      // hold.
      entry.bytes.clear();
      put32(entry.bytes, stripOffset);
    }

  std::vector<std::uint8_t> file = {'I', 'I', 42, 0};
  put32(file, 8);
  std::vector<std::uint8_t> extra;
  put16(file, static_cast<std::uint32_t>(entries.size()));
  for (const auto& entry : entries) {
    put16(file, entry.tag);
    put16(file, entry.type);
    put32(file, entry.count);
    if (entry.bytes.size() <= 4) {
      std::vector<std::uint8_t> inline_ = entry.bytes;
      // The value field is always 4 bytes wide, with shorter values at its start and zeros after
      // them.
      inline_.resize(4, 0);
      file.insert(file.end(), inline_.begin(), inline_.end());
    } else {
      // The offset is taken before the bytes are appended, so it points at their start; the first
      // long value of a Bayer file lands at 290.
      put32(file, 8 + ifdSize + static_cast<std::uint32_t>(extra.size()));
      extra.insert(extra.end(), entry.bytes.begin(), entry.bytes.end());
      // Has to mirror the rounding in extraSize; otherwise the samples would not start at
      // stripOffset.
      if (extra.size() % 2) extra.push_back(0);
    }
  }
  // A next-directory offset of 0 ends the chain.
  put32(file, 0);
  file.insert(file.end(), extra.begin(), extra.end());
  file.insert(file.end(), strip.begin(), strip.end());

  QFile out(path);
  if (!out.open(QIODevice::WriteOnly)) return false;
  return out.write(reinterpret_cast<const char*>(file.data()), static_cast<qint64>(file.size())) ==
         static_cast<qint64>(file.size());
}

}  // namespace plovik::testimages
