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

bool isPsd(QIODevice& file) { return file.peek(4) == QByteArrayLiteral("8BPS"); }

// The platform decoder, on a file already opened and checked: a file that cannot be decoded comes back
// with the reason; the orientation is read only when asked.
DecodeResult decodeImageFile(const CheckedFile& checked, const std::string& path, bool withOrientation,
                             const DecodeScale& scale = {}) {
  raiseAllocationLimit();
  DecodeResult result;
  CheckedImageReader opened(checked);
  QFile& file = opened.device;
  if (!file.isOpen()) {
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
    QImageReader& reader = opened.reader;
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
    if (jpeg && !jpegFileComplete(file.handle(), static_cast<std::uint64_t>(file.size()))) {
      decoded.incomplete = true;
      qWarning("%s is incomplete: the file ends before its picture does; the part it holds is used",
               path.c_str());
    }
  }
  result.source = std::move(decoded);
  return result;
}

DecodeResult refusedFile(const CheckedFile& refused, const std::string& path) {
  DecodeResult result;
  result.error = std::string(kOpenFailed) + " " + refused.message();
  // A pipe, a device or a link where a photo was expected is named with why; a file that is not there
  // or may not be read keeps the usual message.
  result.alertMessage =
      refused.status() == GuardedRead::Status::NotRegularFile ? refused.message() : loadFailureMessage(path);
  return result;
}

}  // namespace

CheckedImageReader::CheckedImageReader(const CheckedFile& file) {
  // From the start, whatever an earlier reader of the descriptor left.
  if (file.ok() && device.open(file.fd(), QIODevice::ReadOnly, QFileDevice::DontCloseHandle)) device.seek(0);
  reader.setDevice(&device);
}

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

DecodeResult decodeSourceFile(const std::string& path, const DecodeScale& scale, LinkAtName link) {
  return decodeCheckedFile(openCheckedFile(path, link), path, scale);
}

DecodeResult decodeCheckedFile(const CheckedFile& file, const std::string& path, const DecodeScale& scale) {
  if (!file.ok()) return refusedFile(file, path);
  if (decoderForPath(path) == SourceDecoder::Raw) return decodeRawFile(file, path);
  DecodeResult result = decodeImageFile(file, path, true, scale);
  // A file that cannot even be opened is told too: the message names the likely cause.
  if (!result.source) result.alertMessage = loadFailureMessage(path);
  return result;
}

QImage readPlainImage(const std::string& path) {
  // The effects' pictures (label images, textures, frames, overlays, silhouettes) are files the user
  // named in a panel: a link there is theirs to follow.
  const CheckedFile file = openCheckedFile(path, LinkAtName::Follow);
  DecodeResult result = file.ok() ? decodeImageFile(file, path, false) : refusedFile(file, path);
  if (!result.source) {
    qWarning("%s", result.error.c_str());
    return {};
  }
  return std::move(result.source->image);
}

std::optional<ImageHeader> probeImageHeader(const std::string& path) {
  const CheckedFile file = openCheckedFile(path);
  if (!file.ok()) {
    qWarning("%s", file.message().c_str());
    return std::nullopt;
  }
  return probeImageHeader(file, path);
}

std::optional<ImageHeader> probeImageHeader(const CheckedFile& file, const std::string& path) {
  if (!file.ok()) return std::nullopt;
  if (decoderForPath(path) == SourceDecoder::Raw) {
    auto processor = std::make_unique<LibRaw>();
    if (processor->open_file(file.descriptorPath().c_str()) != LIBRAW_SUCCESS) return std::nullopt;
    const libraw_image_sizes_t& sizes = processor->imgdata.sizes;
    if (sizes.width == 0 || sizes.height == 0) return std::nullopt;
    return ImageHeader{QSize(sizes.width, sizes.height), sizes.flip == 5 || sizes.flip == 6};
  }
  CheckedImageReader opened(file);
  QImageReader& reader = opened.reader;
  const QSize size = reader.size();
  if (!size.isValid() || size.isEmpty()) return std::nullopt;
  const QImageIOHandler::Transformations turn = reader.transformation();
  return ImageHeader{size, turn == QImageIOHandler::TransformationRotate90 ||
                               turn == QImageIOHandler::TransformationRotate270};
}

}  // namespace plovik
