#include "platform/WholeFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QtGlobal>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <optional>
#include <utility>

namespace plovik {

namespace {

constexpr std::string_view kTemporaryMark = "tmp.";

std::string folderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool allDigits(std::string_view text) {
  if (text.empty()) return false;
  for (const char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

// The process id in a leftover's name "<name>tmp.<pid>.<n>" (name not empty) and where its name ends;
// none when the entry is not one. Only digits and one dot follow the mark, so it is the last "tmp.".
struct Leftover {
  std::string_view name;
  pid_t pid = 0;
};
std::optional<Leftover> leftoverOf(std::string_view entry) {
  const std::size_t mark = entry.rfind(kTemporaryMark);
  if (mark == std::string_view::npos || mark == 0) return std::nullopt;
  const std::string_view rest = entry.substr(mark + kTemporaryMark.size());
  const std::size_t dot = rest.find('.');
  if (dot == std::string_view::npos || !allDigits(rest.substr(0, dot)) || !allDigits(rest.substr(dot + 1)))
    return std::nullopt;
  pid_t pid = 0;
  const auto [end, error] = std::from_chars(rest.data(), rest.data() + dot, pid);
  if (error != std::errc() || end != rest.data() + dot || pid <= 0) return std::nullopt;
  return Leftover{entry.substr(0, mark), pid};
}

bool processRuns(pid_t pid) { return ::kill(pid, 0) == 0 || errno == EPERM; }

bool writeAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t written = ::write(fd, data.data(), data.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

// Makes the rename itself durable; a folder that cannot be synced changes nothing about the result.
void syncFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

namespace {

// Removes the leftovers in folder of dead processes, of the file called name or, without one, of any.
void removeLeftovers(const std::string& folder, std::optional<std::string_view> name) {
  DIR* listing = ::opendir(folder.c_str());
  if (listing == nullptr) return;
  const int folderFd = ::dirfd(listing);
  while (const dirent* entry = ::readdir(listing)) {
    const std::optional<Leftover> leftover = leftoverOf(entry->d_name);
    if (!leftover || (name && leftover->name != *name)) continue;
    // A save of this process may be under way on another thread; a live process's save is its own.
    if (leftover->pid == ::getpid() || processRuns(leftover->pid)) continue;
    struct stat info {};
    if (::fstatat(folderFd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 ||
        !(S_ISREG(info.st_mode) || S_ISLNK(info.st_mode)))
      continue;
    if (::unlinkat(folderFd, entry->d_name, 0) == 0)
      qInfo("Removed %s/%s, left by an interrupted save", folder.c_str(), entry->d_name);
  }
  ::closedir(listing);
}

}  // namespace

void removeLeftoversOf(const std::string& target) { removeLeftovers(folderOf(target), nameOf(target)); }

void removeLeftoversIn(const std::string& folder) {
  if (!folder.empty()) removeLeftovers(folder, std::nullopt);
}

WholeFileWriter::~WholeFileWriter() { abandon(); }

void WholeFileWriter::abandon() {
  if (fd_ < 0) return;
  ::close(fd_);
  fd_ = -1;
  ::unlink(temporary_.c_str());
}

bool WholeFileWriter::fail(int error) {
  if (!failed_) error_ = std::strerror(error);
  failed_ = true;
  return false;
}

bool WholeFileWriter::open(const std::string& target, mode_t mode) {
  abandon();
  target_ = target;
  error_.clear();
  failed_ = false;
  removeLeftoversOf(target);
  // Every save writes under a name of its own, so two savers of one file (two processes, or two
  // compositions) never write into or rename each other's temporary file; the last rename wins whole.
  static std::atomic<unsigned> saveCounter{0};
  const std::string stem = target + std::string(kTemporaryMark) + std::to_string(::getpid()) + ".";
  int error = 0;
  for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
    temporary_ = stem + std::to_string(saveCounter.fetch_add(1));
    fd_ = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    error = errno;
    // A name left by a crashed process of the same id is taken: try the next one.
    if (fd_ < 0 && error != EEXIST) break;
  }
  if (fd_ < 0) return fail(error);
  // The permissions the user gave the file survive its replacement (a private project stays private).
  struct stat existing {};
  if (::lstat(target.c_str(), &existing) == 0 && S_ISREG(existing.st_mode))
    ::fchmod(fd_, existing.st_mode & mode & 0777);
  return true;
}

bool WholeFileWriter::write(std::string_view bytes) {
  if (fd_ < 0 || failed_) return false;
  return writeAll(fd_, bytes) || fail(errno);
}

bool WholeFileWriter::commit() { return finish(true); }

bool WholeFileWriter::commitUnlessPresent() { return finish(false); }

bool WholeFileWriter::finish(bool replace) {
  if (fd_ < 0) return false;
  const int fd = std::exchange(fd_, -1);
  if (!failed_ && ::fsync(fd) != 0) fail(errno);
  if (::close(fd) != 0 && !failed_) fail(errno);
  if (!failed_ && ::renameat2(AT_FDCWD, temporary_.c_str(), AT_FDCWD, target_.c_str(),
                              replace ? 0 : RENAME_NOREPLACE) != 0)
    fail(errno);
  if (failed_) {
    ::unlink(temporary_.c_str());
    return false;
  }
  syncFolder(folderOf(target_));
  return true;
}

bool writeWholeFile(const std::string& path, std::string_view bytes, mode_t mode) {
  WholeFileWriter file;
  if (file.open(path, mode) && file.write(bytes) && file.commit()) return true;
  qWarning("Could not write %s: %s", path.c_str(), file.error().c_str());
  return false;
}

}  // namespace plovik
