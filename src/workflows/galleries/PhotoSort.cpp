#include "workflows/galleries/PhotoSort.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QtGlobal>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>

#include "model/images/ImageDecode.h"
#include "platform/GuardedRead.h"
#include "platform/OwnFolder.h"
#include "platform/WholeFile.h"

namespace fs = std::filesystem;

namespace plovik {

namespace {

bool portraitFromHeader(const std::optional<ImageHeader>& header) {
  if (!header) return true;
  return header->quarterTurned || header->storedSize.height() >= header->storedSize.width();
}

}  // namespace

bool isPortraitPhoto(const std::string& path) { return portraitFromHeader(probeImageHeader(path)); }

namespace {

enum class CopyOutcome { Copied, AlreadyThere, Failed };

// The copy's buffer: memory stays this whatever the photo's size.
constexpr std::size_t kCopyChunk = std::size_t(1) << 20;

std::function<void(const std::string&)>& copyHook() {
  static std::function<void(const std::string&)> hook;
  return hook;
}

bool stopped(const std::atomic<bool>* stop) {
  return stop != nullptr && stop->load(std::memory_order_relaxed);
}

// Copies the bytes the photo had when it was checked into to's file at the same places, a chunk at a
// time; what the file system reports as holes is not read and stays a hole in the copy. Answers 0 or
// why it failed (ECANCELED when stopped).
int copyBytes(const CheckedFile& photo, int to, const std::atomic<bool>* stop) {
  const int from = photo.fd();
  const off_t end = static_cast<off_t>(photo.size());
  const auto buffer = std::make_unique<char[]>(kCopyChunk);
  for (off_t at = 0; at < end;) {
    off_t data = ::lseek(from, at, SEEK_DATA);
    if (data < 0 && errno == ENXIO) break;  // only a hole is left
    if (data < 0) data = at;                // no holes reported here: all of it is data
    off_t hole = data < end ? ::lseek(from, data, SEEK_HOLE) : end;
    if (hole < 0 || hole > end) hole = end;
    while (data < hole) {
      if (stopped(stop)) return ECANCELED;
      const ssize_t got = ::pread(from, buffer.get(), std::min<off_t>(hole - data, kCopyChunk), data);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) return errno;
      // The photo became shorter than it was when checked: no whole copy can be made now.
      if (got == 0) return EIO;
      for (ssize_t put = 0; put < got;) {
        const ssize_t written =
            ::pwrite(to, buffer.get() + put, static_cast<std::size_t>(got - put), data + put);
        if (written < 0 && errno == EINTR) continue;
        if (written < 0) return errno;
        put += written;
      }
      data += got;
    }
    at = hole;
  }
  // A hole found past the new end of a file cut short meanwhile is no hole of the photo.
  struct stat now {};
  if (::fstat(from, &now) == 0 && now.st_size < end) return EIO;
  return ::ftruncate(to, end) == 0 ? 0 : errno;
}

// Others may write the folder: the photo was opened without following a link, and the copy goes
// through the whole-file writer (a temporary name of its own, created exclusively, never through a link
// planted anywhere) and in only when whole and nothing appeared at the target meanwhile.
CopyOutcome copyWhole(const CheckedFile& photo, const fs::path& target, const std::atomic<bool>* stop) {
  std::error_code error;
  if (fs::exists(fs::symlink_status(target, error))) return CopyOutcome::AlreadyThere;
  if (copyHook()) copyHook()(target.string());
  WholeFileWriter copy;
  if (!copy.open(target.string())) {
    qWarning("%s was not copied: %s", target.string().c_str(), copy.error().c_str());
    return CopyOutcome::Failed;
  }
  if (const int failed = copyBytes(photo, copy.fd(), stop); failed != 0) {
    copy.abandon();
    if (failed != ECANCELED)
      qWarning("%s was not copied: %s", target.string().c_str(), std::strerror(failed));
    return CopyOutcome::Failed;
  }
  if (copy.commitUnlessPresent()) return CopyOutcome::Copied;
  // Another sort may have finished the same file meanwhile.
  return fs::exists(fs::symlink_status(target, error)) ? CopyOutcome::AlreadyThere : CopyOutcome::Failed;
}

}  // namespace

void setPhotoSortCopyHook(std::function<void(const std::string& target)> hook) {
  copyHook() = std::move(hook);
}

PhotoSortResult sortPhotosInFolder(const std::string& folder, const std::vector<std::string>& names,
                                   const std::function<void(const PhotoSortResult&)>& counted,
                                   const std::atomic<bool>* stop) {
  PhotoSortResult result;
  // Without a folder the targets would be "/Portrait" and "/Landscape" at the root.
  if (folder.empty()) return result;
  result.started = true;
  const fs::path portraits = fs::path(folder) / "Portrait";
  const fs::path landscapes = fs::path(folder) / "Landscape";
  // Others may write the photo folder: a link planted at either name is not followed.
  makeOwnFolder(portraits.string());
  makeOwnFolder(landscapes.string());
  for (const std::string& name : names) {
    if (stopped(stop)) break;
    const fs::path source = fs::path(folder) / name;
    // Judged and copied from one descriptor: what is copied is the file that was judged.
    const CheckedFile photo = openCheckedFile(source.string());
    if (!photo.ok()) {
      qWarning("%s", photo.message().c_str());
      result.failed.push_back(name);
      continue;
    }
    const bool portrait = portraitFromHeader(probeImageHeader(photo, source.string()));
    if (copyWhole(photo, (portrait ? portraits : landscapes) / source.filename(), stop) ==
        CopyOutcome::Failed) {
      if (!stopped(stop)) result.failed.push_back(name);
      continue;
    }
    ++(portrait ? result.portrait : result.landscape);
    if (counted) counted(result);
  }
  return result;
}

std::string photoSortFailureMessage(const PhotoSortResult& result) {
  if (result.failed.empty()) return {};
  std::string message = std::to_string(result.failed.size()) +
                        (result.failed.size() == 1 ? " photo was" : " photos were") +
                        " not copied (disk full, no permission, or not a plain file):";
  for (const std::string& name : result.failed) message += "\n" + name;
  return message;
}

PhotoSortRun::~PhotoSortRun() { stop(); }

void PhotoSortRun::stop() {
  stopping_ = true;
  if (thread_.joinable()) thread_.join();
}

bool PhotoSortRun::start(std::string folder, std::vector<std::string> names, Progress counted,
                         Progress finished) {
  if (running_) return false;
  // The last sort has posted its end: its thread is done or about to be.
  if (thread_.joinable()) thread_.join();
  running_ = true;
  stopping_ = false;
  thread_ = std::thread([this, folder = std::move(folder), names = std::move(names),
                         counted = std::move(counted), finished = std::move(finished)] {
    const auto post = [this](const Progress& to, PhotoSortResult result) {
      if (to) guard_.post([to, result = std::move(result)] { to(result); });
    };
    PhotoSortResult result = sortPhotosInFolder(
        folder, names, [&](const PhotoSortResult& sofar) { post(counted, sofar); }, &stopping_);
    guard_.post([this, finished, result = std::move(result)] {
      running_ = false;
      if (finished) finished(result);
    });
  });
  return true;
}

}  // namespace plovik
