#include "model/images/ImageDecode.h"

#include <libraw/libraw.h>

#include <QFile>
#include <QFileInfo>
#include <QImageIOHandler>
#include <QImageReader>
#include <QtGlobal>
#include <algorithm>
#include <array>
#include <cctype>
#include <memory>
#include <mutex>

#include "model/images/JpegStream.h"
#include "model/images/PsdDecode.h"
#include "model/images/RawDecode.h"

namespace plovik {

namespace {

constexpr const char* kOpenFailed = "Couldn't create image source from URL!";
constexpr const char* kDecodeFailed = "Couldn't create image from image source!";

// Qt refuses images above 256 MB by default; a 100-megapixel photo needs 400 MB as RGBA and twice
// that at 16 bits a sample.
void raiseAllocationLimit() {
  static std::once_flag once;
  std::call_once(once, [] { QImageReader::setAllocationLimit(1024); });
}

int orientationDegrees(QImageIOHandler::Transformations transformation) {
  switch (transformation) {
    case QImageIOHandler::TransformationRotate180:
      return 180;
    case QImageIOHandler::TransformationRotate90:
      return 90;
    case QImageIOHandler::TransformationRotate270:
      return 270;
    default:
      return 0;
  }
}

bool isPsd(QFile& file) { return file.peek(4) == QByteArrayLiteral("8BPS"); }

bool jpegFileComplete(QFile& file) {
  // Mapped, not read: a photo of many megabytes is walked without a copy.
  const uchar* bytes = file.map(0, file.size());
  if (bytes == nullptr) return true;
  const bool complete = jpegStreamComplete(bytes, static_cast<std::size_t>(file.size()));
  file.unmap(const_cast<uchar*>(bytes));
  return complete;
}

// The platform decoder: a file that cannot be opened and a file that cannot be decoded both come back
// with the reason; the orientation is read only when asked.
DecodeResult decodeImageFile(const std::string& path, bool withOrientation, const DecodeScale& scale = {}) {
  raiseAllocationLimit();
  DecodeResult result;
  QFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::ReadOnly)) {
    result.error = kOpenFailed;
    return result;
  }
  DecodedSource decoded;
  if (isPsd(file)) {
    std::string reason;
    decoded.image = decodePsd(file.readAll(), reason);
    if (decoded.image.isNull()) {
      result.error = std::string(kDecodeFailed) + " " + reason;
      return result;
    }
  } else {
    QImageReader reader(&file);
    reader.setAutoTransform(false);
    if (withOrientation) decoded.orientation = orientationDegrees(reader.transformation());
    const QSize stored = reader.size();
    if (scale && stored.isValid()) {
      // The reader scales before the orientation applies; the caller sizes the picture as shown.
      const bool quarterTurn = decoded.orientation == 90 || decoded.orientation == 270;
      QSize wanted = scale(quarterTurn ? stored.transposed() : stored);
      if (quarterTurn) wanted.transpose();
      if (!wanted.isEmpty() && wanted.width() < stored.width() && wanted.height() < stored.height())
        reader.setScaledSize(wanted);
    }
    // Asked before reading: the reader forgets it once the image is read.
    const bool jpeg = reader.format() == "jpeg";
    if (!reader.read(&decoded.image)) {
      result.error = std::string(kDecodeFailed) + " " + reader.errorString().toStdString();
      return result;
    }
    if (jpeg && !jpegFileComplete(file)) {
      decoded.incomplete = true;
      qWarning("%s is incomplete: the file ends before its picture does; the part it holds is used",
               path.c_str());
    }
  }
  result.source = std::move(decoded);
  return result;
}

}  // namespace

SourceDecoder decoderForPath(const std::string& path) {
  std::string lower(path);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  static constexpr std::array<const char*, 6> kPlatformSuffixes = {".jpg", ".jpeg", ".png",
                                                                   ".tif", ".gif",  ".psd"};
  for (const char* suffix : kPlatformSuffixes)
    if (lower.find(suffix) != std::string::npos) return SourceDecoder::Platform;
  return SourceDecoder::Raw;
}

std::string loadFailureMessage(const std::string& path) {
  return "Cound not load file: " + QFileInfo(QString::fromStdString(path)).fileName().toStdString() +
         ", check your file permissions";
}

DecodeResult decodeSourceFile(const std::string& path, const DecodeScale& scale) {
  if (decoderForPath(path) == SourceDecoder::Raw) return decodeRawFile(path);
  DecodeResult result = decodeImageFile(path, true, scale);
  // A file that cannot even be opened is told too: the message names the likely cause.
  if (!result.source) result.alertMessage = loadFailureMessage(path);
  return result;
}

QImage readPlainImage(const std::string& path) {
  DecodeResult result = decodeImageFile(path, false);
  if (!result.source) {
    qWarning("%s", result.error.c_str());
    return {};
  }
  return std::move(result.source->image);
}

std::optional<ImageHeader> probeImageHeader(const std::string& path) {
  if (decoderForPath(path) == SourceDecoder::Raw) {
    auto processor = std::make_unique<LibRaw>();
    if (processor->open_file(path.c_str()) != LIBRAW_SUCCESS) return std::nullopt;
    const libraw_image_sizes_t& sizes = processor->imgdata.sizes;
    if (sizes.width == 0 || sizes.height == 0) return std::nullopt;
    return ImageHeader{QSize(sizes.width, sizes.height), sizes.flip == 5 || sizes.flip == 6};
  }
  QImageReader reader(QString::fromStdString(path));
  const QSize size = reader.size();
  if (!size.isValid() || size.isEmpty()) return std::nullopt;
  const QImageIOHandler::Transformations turn = reader.transformation();
  return ImageHeader{size, turn == QImageIOHandler::TransformationRotate90 ||
                               turn == QImageIOHandler::TransformationRotate270};
}

}  // namespace plovik
