#pragma once
// Small pictures of photos for the shot strips: each file is decoded at slot size (a JPEG is scaled
// while it is decoded, a camera RAW file gives its embedded preview) and kept by path, size and
// modification time, so a strip that moves by one photo decodes one file, and a file that cannot be
// read is tried again only once it has changed. Main thread; the decodes of one call run in parallel.
#include <QImage>
#include <QSize>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace plovik {

// The bound a strip's slot picture is fitted into.
inline constexpr QSize kShotThumbnailSize{160, 120};

// Decodes path fitted into bound (aspect kept, orientation applied); a null image when it cannot.
// Any thread.
QImage decodeShotThumbnail(const std::string& path, QSize bound);

class ShotThumbnails {
 public:
  using Decoder = std::function<QImage(const std::string& path, QSize bound)>;

  explicit ShotThumbnails(Decoder decoder = decodeShotThumbnail, QSize bound = kShotThumbnailSize);

  // The pictures of paths, in order (an empty path gives a null image). Files whose size and
  // modification time are those of their last decode are not read again, whether that decode gave a
  // picture or not; the others are decoded at once, in parallel.
  std::vector<QImage> get(const std::vector<std::string>& paths);
  QImage get(const std::string& path) { return get(std::vector<std::string>{path}).front(); }

 private:
  struct Stamp {
    std::uintmax_t size = 0;
    std::filesystem::file_time_type modified;
    bool operator==(const Stamp&) const = default;
  };
  struct Entry {
    Stamp stamp;
    QImage image;
    std::uint64_t lastUse = 0;
  };
  void trim();

  Decoder decoder_;
  QSize bound_;
  std::map<std::string, Entry> entries_;
  std::uint64_t uses_ = 0;
};

}  // namespace plovik
