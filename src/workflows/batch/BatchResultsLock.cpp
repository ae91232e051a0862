#include "workflows/batch/BatchResultsLock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <utility>

namespace plovik {

namespace {

constexpr off_t kRecordByte = 0;

bool setLock(int fd, short type, off_t byte, bool wait) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = byte;
  lock.l_len = 1;
  while (::fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &lock) != 0)
    if (errno != EINTR) return false;
  return true;
}

std::atomic<std::uint32_t> tokenCounter{0};

}  // namespace

std::optional<BatchResultsLock> BatchResultsLock::open(const std::string& folder, std::string& why) {
  const std::string path = (std::filesystem::path(folder) / kBatchResultsLockFileName).string();
  constexpr int kFlags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | kFlags, 0666);
  // Another user's lock file in a shared folder: its tokens can still be held and asked about; the
  // record's write lock cannot be taken, and the record is then written without it.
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
  return BatchResultsLock(fd);
}

BatchResultsLock::BatchResultsLock(BatchResultsLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

BatchResultsLock& BatchResultsLock::operator=(BatchResultsLock&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

BatchResultsLock::~BatchResultsLock() {
  if (fd_ >= 0) ::close(fd_);
}

bool BatchResultsLock::lockRecord() { return setLock(fd_, F_WRLCK, kRecordByte, true); }

void BatchResultsLock::unlockRecord() { setLock(fd_, F_UNLCK, kRecordByte, false); }

std::uint64_t BatchResultsLock::newToken() {
  // Above byte 0 whatever the process id; a number of 32 bits never comes round within one save.
  return (std::uint64_t(std::uint32_t(::getpid())) << 32 | tokenCounter.fetch_add(1)) + 1;
}

bool BatchResultsLock::holdToken(std::uint64_t token) { return setLock(fd_, F_RDLCK, off_t(token), false); }

bool BatchResultsLock::tokenHeldElsewhere(std::uint64_t token) const {
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = off_t(token);
  lock.l_len = 1;
  // A lock that cannot be asked about is taken as held: the entry then stays as it is.
  if (::fcntl(fd_, F_OFD_GETLK, &lock) != 0) return true;
  return lock.l_type != F_UNLCK;
}

}  // namespace plovik
