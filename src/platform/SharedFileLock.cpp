/*
 * Places fcntl record locks on single bytes of a lock file. SharedFileLock owns the descriptor;
 * SharedFileWriteLock takes the write byte on construction and releases it on destruction, using a
 * lock lent by the caller, which must outlive it, or one it opens itself. Failing to lock is
 * logged, not thrown, and held() tells the outcome.
 */
#include "platform/SharedFileLock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QtGlobal>
#include <cerrno>
#include <cstring>
#include <utility>

namespace plovik {

namespace {

constexpr off_t kWriteByte = 0;

bool setLock(int fd, short type, off_t byte, bool wait) {
  // Zeroing matters: the F_OFD commands require l_pid to be 0.
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = byte;
  lock.l_len = 1;
  // A signal can interrupt the wait, which then starts again.
  while (::fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &lock) != 0)
    if (errno != EINTR) return false;
  return true;
}

void warnUnlocked(std::string_view what, const char* why) {
  qWarning("%.*s cannot be locked (%s): it is written without the lock", int(what.size()), what.data(), why);
}

}  // namespace

std::optional<SharedFileLock> SharedFileLock::open(const std::string& path, std::string& why) {
  // O_NONBLOCK keeps the open from hanging on a pipe before fstat can reject it.
  constexpr int kFlags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | kFlags, 0666);
  if (fd < 0 && errno == EACCES) fd = ::open(path.c_str(), O_RDONLY | kFlags);
  if (fd < 0) {
    why = "\"" + path + "\" cannot be opened: " + std::strerror(errno);
    return std::nullopt;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    why = "\"" + path + "\" is not a regular file";
    return std::nullopt;
  }
  return SharedFileLock(fd);
}

// The source is left with -1, so the descriptor is closed only once.
SharedFileLock::SharedFileLock(SharedFileLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

SharedFileLock& SharedFileLock::operator=(SharedFileLock&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

SharedFileLock::~SharedFileLock() {
  if (fd_ >= 0) ::close(fd_);
}

bool SharedFileLock::lockWrite() { return setLock(fd_, F_WRLCK, kWriteByte, true); }

void SharedFileLock::unlockWrite() { setLock(fd_, F_UNLCK, kWriteByte, false); }

bool SharedFileLock::holdMark(std::uint64_t byte) { return setLock(fd_, F_RDLCK, off_t(byte), false); }

bool SharedFileLock::markHeldElsewhere(std::uint64_t byte) const {
  struct flock lock {};
  // Asks as a writer because a read lock would not conflict with marks, which are read locks
  // themselves. Locks held through this same descriptor do not conflict and go unreported.
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = off_t(byte);
  lock.l_len = 1;
  if (::fcntl(fd_, F_OFD_GETLK, &lock) != 0) return true;
  return lock.l_type != F_UNLCK;
}

SharedFileWriteLock::SharedFileWriteLock(SharedFileLock& lock, std::string_view what) : lock_(&lock) {
  take(what);
}

SharedFileWriteLock::SharedFileWriteLock(const std::string& lockPath, std::string_view what) {
  std::string why;
  own_ = SharedFileLock::open(lockPath, why);
  if (!own_) {
    warnUnlocked(what, why.c_str());
    return;
  }
  // Points into own_, which stays in place because this class can be neither copied nor moved.
  lock_ = &*own_;
  take(what);
}

void SharedFileWriteLock::take(std::string_view what) {
  held_ = lock_->lockWrite();
  if (!held_) warnUnlocked(what, std::strerror(errno));
}

SharedFileWriteLock::~SharedFileWriteLock() {
  if (held_) lock_->unlockWrite();
}

}  // namespace plovik
