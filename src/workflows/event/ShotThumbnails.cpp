#include "workflows/event/ShotThumbnails.h"

#include <libraw/libraw.h>

#include <QImageReader>
#include <QtGlobal>
#include <future>
#include <memory>

#include "model/images/ImageDecode.h"
#include "model/images/RawDecode.h"

namespace plovik {
namespace {

QImage fitted(const QImage& image, QSize bound) {
  if (image.isNull() || (image.width() <= bound.width() && image.height() <= bound.height())) return image;
  return image.scaled(bound, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

QImage turned(const QImage& image, int degrees) {
  if (image.isNull() || degrees == 0) return image;
  return image.transformed(QTransform().rotate(degrees));
}

// Qt scales while it decodes (a JPEG at an eighth of its size costs little more than reading it).
QImage readerThumbnail(const CheckedFile& file, QSize bound) {
  CheckedImageReader opened(file);
  QImageReader& reader = opened.reader;
  reader.setAutoTransform(true);
  const QSize stored = reader.size();
  if (stored.isValid()) {
    // The size applies before the orientation is: a turned photo is fitted turned.
    const bool quarterTurn = reader.transformation().testFlag(QImageIOHandler::TransformationRotate90);
    const QSize box = quarterTurn ? bound.transposed() : bound;
    if (stored.width() > box.width() || stored.height() > box.height())
      reader.setScaledSize(stored.scaled(box, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
  }
  return fitted(reader.read(), bound);
}

struct ThumbRelease {
  void operator()(libraw_processed_image_t* image) const { LibRaw::dcraw_clear_mem(image); }
};

// The camera's own preview; a full development only when the file has none.
QImage rawThumbnail(const CheckedFile& file, const std::string& path, QSize bound) {
  auto processor = std::make_unique<LibRaw>();
  int code = processor->open_file(file.descriptorPath().c_str());
  if (code == LIBRAW_SUCCESS) code = processor->unpack_thumb();
  if (code == LIBRAW_SUCCESS) {
    std::unique_ptr<libraw_processed_image_t, ThumbRelease> thumb(processor->dcraw_make_mem_thumb(&code));
    QImage image;
    if (thumb && thumb->type == LIBRAW_IMAGE_JPEG) {
      image.loadFromData(thumb->data, static_cast<int>(thumb->data_size), "JPEG");
    } else if (thumb && thumb->type == LIBRAW_IMAGE_BITMAP) {
      image = imageFromRawOutput(
          {thumb->width, thumb->height, thumb->colors, thumb->bits, thumb->data, thumb->data_size});
    }
    // LibRaw's flip: 3 half a turn, 5 a quarter anticlockwise, 6 a quarter clockwise.
    const int flip = processor->imgdata.sizes.flip;
    const int degrees = flip == 3 ? 180 : flip == 5 ? 270 : flip == 6 ? 90 : 0;
    if (!image.isNull()) return fitted(turned(image, degrees), bound);
  }
  DecodeResult developed = decodeCheckedFile(file, path);
  if (!developed.source) return {};
  return fitted(turned(developed.source->image, developed.source->orientation), bound);
}

bool stampOf(const std::string& path, std::uintmax_t& size, std::filesystem::file_time_type& modified) {
  std::error_code error;
  size = std::filesystem::file_size(path, error);
  if (error) return false;
  modified = std::filesystem::last_write_time(path, error);
  return !error;
}

}  // namespace

QImage decodeShotThumbnail(const std::string& path, QSize bound) {
  // Shots are found in a folder others write: read from a checked descriptor, never through a link.
  const CheckedFile file = openCheckedFile(path);
  if (!file.ok()) {
    qWarning("%s", file.message().c_str());
    return {};
  }
  if (decoderForPath(path) == SourceDecoder::Raw) return rawThumbnail(file, path, bound);
  QImage image = readerThumbnail(file, bound);
  if (!image.isNull()) return image;
  // What Qt cannot read (a Photoshop file) goes through the import decoder whole.
  DecodeResult decoded = decodeCheckedFile(file, path);
  if (!decoded.source) return {};
  return fitted(turned(decoded.source->image, decoded.source->orientation), bound);
}

ShotThumbnails::ShotThumbnails(Decoder decoder, QSize bound) : decoder_(std::move(decoder)), bound_(bound) {}

std::vector<QImage> ShotThumbnails::get(const std::vector<std::string>& paths) {
  std::vector<QImage> images(paths.size());
  std::vector<std::pair<std::size_t, Stamp>> toDecode;
  std::vector<std::future<QImage>> decodes;
  for (std::size_t i = 0; i < paths.size(); ++i) {
    if (paths[i].empty()) continue;
    Stamp stamp;
    if (!stampOf(paths[i], stamp.size, stamp.modified)) continue;  // gone: nothing to show
    auto found = entries_.find(paths[i]);
    if (found != entries_.end() && found->second.stamp == stamp) {
      found->second.lastUse = ++uses_;
      images[i] = found->second.image;
      continue;
    }
    toDecode.emplace_back(i, stamp);
    decodes.push_back(std::async(std::launch::async, decoder_, paths[i], bound_));
  }
  for (std::size_t k = 0; k < decodes.size(); ++k) {
    const auto& [i, stamp] = toDecode[k];
    images[i] = decodes[k].get();
    entries_[paths[i]] = Entry{stamp, images[i], ++uses_};
  }
  trim();
  return images;
}

void ShotThumbnails::trim() {
  // Enough for a strip that goes back and forth over a few windows.
  constexpr std::size_t kKept = 200;
  while (entries_.size() > kKept) {
    auto oldest = entries_.begin();
    for (auto it = entries_.begin(); it != entries_.end(); ++it)
      if (it->second.lastUse < oldest->second.lastUse) oldest = it;
    entries_.erase(oldest);
  }
}

}  // namespace plovik
