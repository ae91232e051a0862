// Label icons and sketch textures.
#include <QImage>
#include <cstring>
#include <filesystem>

#include "model/FirstStart.h"
#include "model/ImageDecode.h"
#include "model/SystemInfo.h"

namespace plovik {

namespace {

// The file's pixels as premultiplied RGBA rows of exactly width x 4 bytes (a decoded image may pad its
// rows or hold another format); nullptr when the file is missing or cannot be decoded.
PixelBufferPtr loadResourceImage(const std::string& path) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return nullptr;
  const QImage decoded = readPlainImage(path);
  if (decoded.isNull()) return nullptr;
  const QImage rgba = decoded.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
  PixelBufferPtr pixels = PixelBuffer::create(rgba.width(), rgba.height());
  if (!pixels) return nullptr;
  for (int y = 0; y < rgba.height(); ++y)
    std::memcpy(pixels->row(y), rgba.constScanLine(y), pixels->stride());
  return pixels;
}

}  // namespace

void SystemInfo::LoadLabelIconsAndSketchTextures() {
  pTextIconEdit = loadResourceImage(labelIconsDir() + "/Edit.png");
  pTextIconDelete = loadResourceImage(labelIconsDir() + "/Delete.png");
  iTextIconWidth = pTextIconEdit ? pTextIconEdit->width() : 0;
  iTextIconHeight = pTextIconEdit ? pTextIconEdit->height() : 0;
  pPencil2 = loadResourceImage(sketchTexturesDir() + "/PencilDenseCross.jpg");
  pPencil = loadResourceImage(sketchTexturesDir() + "/PencilDense.jpg");
  pLightParchment = loadResourceImage(sketchTexturesDir() + "/lightParchment.jpg");
}

}  // namespace plovik
