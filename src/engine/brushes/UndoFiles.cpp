#include "engine/brushes/UndoFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

namespace plovik {

namespace {

constexpr int kRowIndexBytes = 4;

std::size_t recordBytes(int width) { return kRowIndexBytes + sizeof(PLVPixel) * std::size_t(width); }

// Closes the descriptor when it goes out of scope.
class File {
 public:
  explicit File(int fd) : fd_(fd) {}
  ~File() {
    if (fd_ >= 0) ::close(fd_);
  }
  File(File&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  int fd() const { return fd_; }
  bool open() const { return fd_ >= 0; }
  // Closing reports a failed write-back too.
  bool close() {
    const int fd = fd_;
    fd_ = -1;
    return fd < 0 || ::close(fd) == 0;
  }

 private:
  int fd_;
};

File createFile(const std::string& path) {
  if (path.empty()) return File(-1);
  File file(::open(path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
  // Emptied only once it is known to be a file of its own: truncating a second hard link would empty
  // the file it shares its contents with.
  struct stat info {};
  if (!file.open() || ::fstat(file.fd(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_nlink != 1 ||
      ::ftruncate(file.fd(), 0) != 0)
    return File(-1);
  return file;
}

File openForReading(const std::string& path) {
  if (path.empty()) return File(-1);
  return File(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
}

// Moves count bytes with ::read or ::write, resuming after interruptions and partial moves; false at
// an error or at the end of the file (for reading: a record cut short).
template <typename Byte, typename Move>
bool moveAll(int fd, Byte* bytes, std::size_t count, Move move) {
  while (count > 0) {
    const ssize_t n = move(fd, bytes, count);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes += n;
    count -= std::size_t(n);
  }
  return true;
}

bool writeAll(int fd, const std::uint8_t* bytes, std::size_t count) {
  return moveAll(fd, bytes, count, ::write);
}
bool readAll(int fd, std::uint8_t* bytes, std::size_t count) { return moveAll(fd, bytes, count, ::read); }

void putRecord(std::vector<std::uint8_t>& record, int y, const PLVPixel* row, int width) {
  const auto index = static_cast<std::uint32_t>(y);
  for (int b = 0; b < kRowIndexBytes; ++b) record[std::size_t(b)] = std::uint8_t(index >> (8 * b));
  std::memcpy(record.data() + kRowIndexBytes, row, sizeof(PLVPixel) * std::size_t(width));
}

// The record's row, or -1 when it lies outside the snapshot.
int recordRow(const std::vector<std::uint8_t>& record, int height) {
  std::uint32_t index = 0;
  for (int b = 0; b < kRowIndexBytes; ++b) index |= std::uint32_t(record[std::size_t(b)]) << (8 * b);
  const auto y = static_cast<std::int32_t>(index);
  return y >= 0 && y < height ? y : -1;
}

PLVPixel* rowOf(PLVPixel* snapshot, int width, int y) {
  return snapshot + std::size_t(y) * std::size_t(width);
}

}  // namespace

std::string makeUndoFolder(const std::string& parent) {
  std::string name = parent + "/UndoXXXXXX";
  if (::mkdtemp(name.data()) == nullptr) return {};
  return name;
}

std::string undoFilePath(const std::string& folder, int step) {
  return folder.empty() ? std::string() : folder + "/Snapshot" + std::to_string(step) + ".bin";
}

std::string redoFilePath(const std::string& folder, int step) {
  return folder.empty() ? std::string() : folder + "/RestoreSnapshot" + std::to_string(step) + ".bin";
}

int writeSnapshotRows(const std::string& path, const PLVPixel* snapshot, int width, int height,
                      const std::uint8_t* rowFlags, std::uint8_t which) {
  File file = createFile(path);
  if (!file.open()) {
    // Whatever stands in the way (a link, an older entry) must not pass for this step later.
    if (!path.empty()) ::unlink(path.c_str());
    return kUndoFileNotCreated;
  }
  std::vector<std::uint8_t> record(recordBytes(width));
  int written = 0;
  bool ok = true;
  for (int y = 0; y < height && ok; ++y) {
    if ((rowFlags[y] & which) == 0) continue;
    putRecord(record, y, snapshot + std::size_t(y) * std::size_t(width), width);
    ok = writeAll(file.fd(), record.data(), record.size());
    ++written;
  }
  if (file.close() && ok) return written;
  ::unlink(path.c_str());
  return kUndoFileCut;
}

void readSnapshotRows(const std::string& path, PLVPixel* snapshot, int width, int height) {
  File file = openForReading(path);
  if (!file.open()) return;
  std::vector<std::uint8_t> record(recordBytes(width));
  while (readAll(file.fd(), record.data(), record.size())) {
    const int y = recordRow(record, height);
    if (y < 0) return;
    std::memcpy(rowOf(snapshot, width, y), record.data() + kRowIndexBytes, record.size() - kRowIndexBytes);
  }
}

bool swapSnapshotRows(const std::string& undoPath, const std::string& redoPath, PLVPixel* snapshot, int width,
                      int height) {
  File undo = openForReading(undoPath);
  File redo = createFile(redoPath);
  bool redoWhole = redo.open();
  std::vector<std::uint8_t> record(recordBytes(width)), current(recordBytes(width));
  // The rows the undo brings back are first kept whole in the redo file, and only then replaced: an
  // undo whose redo file cannot be written leaves the snapshot as it was.
  if (undo.open()) {
    while (redoWhole && readAll(undo.fd(), record.data(), record.size())) {
      const int y = recordRow(record, height);
      if (y < 0) break;
      putRecord(current, y, rowOf(snapshot, width, y), width);
      redoWhole = writeAll(redo.fd(), current.data(), current.size());
    }
  }
  if (!redo.close() || !redoWhole || (undo.open() && ::lseek(undo.fd(), 0, SEEK_SET) != 0)) {
    if (!redoPath.empty()) ::unlink(redoPath.c_str());
    return false;
  }
  if (undo.open()) {
    while (readAll(undo.fd(), record.data(), record.size())) {
      const int y = recordRow(record, height);
      if (y < 0) break;
      std::memcpy(rowOf(snapshot, width, y), record.data() + kRowIndexBytes, record.size() - kRowIndexBytes);
    }
  }
  return true;
}

}  // namespace plovik
