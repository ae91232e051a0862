/*
 * Opens a file without waiting on what stands at its name, checks the open descriptor, and reads
 * through that same descriptor up to a cap. CheckedFile owns the descriptor, and -1 marks it as
 * holding none. readGuardedFile builds on openCheckedFile and returns either all the bytes or a
 * refusal with its reason, never a partial read.
 */
#include "platform/GuardedRead.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

namespace plovik {

namespace {

std::string refusal(const std::string& path, const std::string& why) {
  return "\"" + path + "\" was not read: " + why + ".";
}

GuardedRead refused(GuardedRead::Status status, std::string message) {
  GuardedRead result;
  result.status = status;
  result.message = std::move(message);
  return result;
}

std::string tooLarge(const std::string& path, std::size_t maxBytes) {
  return refusal(path, "it is larger than " + std::to_string(maxBytes) + " bytes");
}

}  // namespace

CheckedFile::~CheckedFile() {
  if (fd_ >= 0) ::close(fd_);
}

CheckedFile::CheckedFile(CheckedFile&& other) noexcept
    : status_(other.status_),
      message_(std::move(other.message_)),
      fd_(std::exchange(other.fd_, -1)),
      size_(other.size_) {}

CheckedFile& CheckedFile::operator=(CheckedFile&& other) noexcept {
  // Without this test a self-move would close the descriptor it is about to keep.
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    status_ = other.status_;
    message_ = std::move(other.message_);
    fd_ = std::exchange(other.fd_, -1);
    size_ = other.size_;
  }
  return *this;
}

// Good only while this object holds the descriptor open; once closed, the number may name another
// file.
std::string CheckedFile::descriptorPath() const { return "/proc/self/fd/" + std::to_string(fd_); }

CheckedFile openCheckedFile(const std::string& path, LinkAtName link) {
  CheckedFile file;
  const auto fail = [&](GuardedRead::Status status, const std::string& why) {
    file.status_ = status;
    file.message_ = refusal(path, why);
    return std::move(file);
  };
  // O_NONBLOCK makes opening a pipe with no writer return at once; O_NOFOLLOW refuses a final link.
  const int noFollow = link == LinkAtName::Refuse ? O_NOFOLLOW : 0;
  const int fd = ::open(path.c_str(), O_RDONLY | noFollow | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    const int error = errno;
    if (error == ENOENT) return fail(GuardedRead::Status::Missing, "it does not exist");
    if (error == ELOOP) return fail(GuardedRead::Status::NotRegularFile, "it is a symbolic link");
    return fail(GuardedRead::Status::Failed, std::strerror(error));
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    // Saved before close, which may overwrite errno.
    const int error = errno;
    ::close(fd);
    return fail(GuardedRead::Status::Failed, std::strerror(error));
  }
  if (!S_ISREG(info.st_mode)) {
    ::close(fd);
    return fail(GuardedRead::Status::NotRegularFile, "it is not a regular file");
  }
  // A regular file on a network or FUSE file system may take the flag at its word: reads wait again.
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  // The descriptor is handed over only here, after every check has passed, so a file returned by
  // fail still holds -1 and ok() is false.
  file.status_ = GuardedRead::Status::Read;
  file.fd_ = fd;
  file.size_ = static_cast<std::uint64_t>(info.st_size);
  return file;
}

GuardedRead readGuardedFile(const std::string& path, std::size_t maxBytes, LinkAtName link) {
  const CheckedFile file = openCheckedFile(path, link);
  if (!file.ok()) return refused(file.status(), file.message());
  // Tested before the buffer is sized, so a huge file costs no memory.
  if (file.size() > maxBytes) return refused(GuardedRead::Status::TooLarge, tooLarge(path, maxBytes));
  GuardedRead result;
  std::string& bytes = result.bytes;
  // One byte more than the file held when checked finds its end without a second read or copy. A file
  // that grows meanwhile is read on, the buffer doubling, but never past the cap.
  bytes.resize(static_cast<std::size_t>(file.size()) + 1);
  std::size_t filled = 0;
  int error = 0;
  while (true) {
    const ssize_t got = ::read(file.fd(), bytes.data() + filled, bytes.size() - filled);
    // A signal interrupted the read before any byte arrived; nothing is lost by asking again.
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      error = errno;
      break;
    }
    if (got == 0) break;
    filled += static_cast<std::size_t>(got);
    if (filled == bytes.size()) {
      // The buffer never exceeds maxBytes + 1, so filling that last byte proves the file too
      // large. With a cap of 100 and a file of 40 bytes that keeps growing, the buffer goes 41,
      // 82, 101, and reading stops at 101.
      if (filled > maxBytes) break;
      bytes.resize(std::min(maxBytes + 1, 2 * filled));
    }
  }
  bytes.resize(filled);
  if (error != 0) return refused(GuardedRead::Status::Failed, refusal(path, std::strerror(error)));
  if (filled > maxBytes) return refused(GuardedRead::Status::TooLarge, tooLarge(path, maxBytes));
  result.status = GuardedRead::Status::Read;
  return result;
}

}  // namespace plovik
