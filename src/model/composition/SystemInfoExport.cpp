// Image export: layer buffers and the combined layer to JPEG, PNG or TIFF files.
#include <QFile>
#include <QFileDevice>
#include <QImage>
#include <QImageWriter>
#include <QString>
#include <QtGlobal>

#include "model/images/ImageExport.h"
#include "model/composition/SystemInfo.h"
#include "platform/Alerts.h"
#include "platform/WholeFile.h"

namespace plovik {

namespace {

// The TIFF writer's compression option: 1 is LZW.
constexpr int kTiffLzw = 1;

constexpr const char* kCannotSave =
    "You cannot save an image to selected location\nYou must have program write permisson set";

const char* formatOf(int fileType) {
  switch (fileType) {
    case kImageFileJpeg:
      return "jpeg";
    case kImageFilePng:
      return "png";
    case kImageFileTiff:
      return "tiff";
    default:
      return nullptr;
  }
}

bool cannotSave() {
  showAlert(kCannotSave, "");
  return false;
}

// An unpremultiplied copy: PNG and TIFF keep the alpha (the matte in transparent output), JPEG has none.
QImage exportImage(const PixelBuffer& buffer, int fileType, int dpi) {
  QImage image = buffer.image().convertToFormat(fileType == kImageFileJpeg ? QImage::Format_RGB888
                                                                           : QImage::Format_RGBA8888);
  const int dotsPerMetre = qRound(dpi / 0.0254);
  image.setDotsPerMeterX(dotsPerMetre);
  image.setDotsPerMeterY(dotsPerMetre);
  return image;
}

}  // namespace

bool writeImageFile(const PixelBuffer& buffer, const std::string& path, int fileType, int dpi) {
  const char* format = formatOf(fileType);
  if (!format) return cannotSave();
  WholeFileWriter file;
  QFile device;
  if (!file.open(path) || !device.open(file.fd(), QIODevice::WriteOnly, QFileDevice::DontCloseHandle)) {
    qWarning("Cannot create %s: %s", path.c_str(), file.error().c_str());
    return cannotSave();
  }
  QImageWriter writer(&device, format);
  // Full quality is a JPEG matter; PNG keeps its encoder's default compression (a quality of 100
  // would turn compression off) and TIFF is written with lossless LZW.
  if (fileType == kImageFileJpeg) writer.setQuality(100);
  if (fileType == kImageFileTiff) writer.setCompression(kTiffLzw);
  if (!writer.write(exportImage(buffer, fileType, dpi))) {
    qWarning("Cannot write %s: %s", path.c_str(), qPrintable(writer.errorString()));
    return cannotSave();
  }
  device.close();
  if (device.error() != QFileDevice::NoError || !file.commit()) {
    qWarning("Cannot save %s: %s", path.c_str(),
             file.error().empty() ? qPrintable(device.errorString()) : file.error().c_str());
    return cannotSave();
  }
  return true;
}

bool SystemInfo::saveImageToDisk(const std::string& path, int fileType, int res) {
  if (!formatOf(fileType)) return cannotSave();
  const bool full = res == kExportFullResolution;
  const MarksLifted lifted(*this);
  // Held for the whole save, so that a reallocation on the worker cannot free the pixels being read.
  const PixelBufferPtr buffer =
      full ? pCombinedBitmapInfo->pBitmapData : pCombinedBitmapInfo->pBitmapDataLowRes;
  if (!buffer) {
    qWarning("No composite to save to %s", path.c_str());
    return false;
  }
  return writeImageFile(*buffer, path, fileType, full ? iOutputImageDPI : iOutputImageLowResDPI);
}

bool writeShownComposite(SystemInfo& composition, const std::string& path, int fileType) {
  const MarksLifted lifted(composition);
  const PixelBufferPtr shown = composition.pShownComposite;
  if (!shown) {
    qWarning("No finished composite to save to %s", path.c_str());
    return false;
  }
  return writeImageFile(*shown, path, fileType, composition.iOutputImageDPI);
}

}  // namespace plovik
