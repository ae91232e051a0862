#include "platform/GuardedRead.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace plovik {

namespace {

GuardedRead refused(GuardedRead::Status status, const std::string& path, const std::string& why) {
  GuardedRead result;
  result.status = status;
  result.message = "\"" + path + "\" was not read: " + why + ".";
  return result;
}

}  // namespace

GuardedRead readGuardedFile(const std::string& path, std::size_t maxBytes, LinkAtName link) {
  // O_NONBLOCK makes opening a pipe with no writer return at once; O_NOFOLLOW refuses a final link.
  const int noFollow = link == LinkAtName::Refuse ? O_NOFOLLOW : 0;
  const int fd = ::open(path.c_str(), O_RDONLY | noFollow | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    const int error = errno;
    if (error == ENOENT) return refused(GuardedRead::Status::Missing, path, "it does not exist");
    if (error == ELOOP) return refused(GuardedRead::Status::NotRegularFile, path, "it is a symbolic link");
    return refused(GuardedRead::Status::Failed, path, std::strerror(error));
  }
  struct stat info {};
  GuardedRead result;
  if (::fstat(fd, &info) != 0) {
    result = refused(GuardedRead::Status::Failed, path, std::strerror(errno));
  } else if (!S_ISREG(info.st_mode)) {
    result = refused(GuardedRead::Status::NotRegularFile, path, "it is not a regular file");
  } else if (static_cast<std::size_t>(info.st_size) > maxBytes) {
    result = refused(GuardedRead::Status::TooLarge, path,
                     "it is larger than " + std::to_string(maxBytes) + " bytes");
  } else {
    // The file may grow while it is read: never take more than the cap.
    result.bytes.resize(static_cast<std::size_t>(info.st_size));
    std::size_t filled = 0;
    int error = 0;
    while (true) {
      if (filled == result.bytes.size()) {
        if (filled > maxBytes) break;
        result.bytes.resize(std::min(maxBytes + 1, filled + 65536));
      }
      const ssize_t got = ::read(fd, result.bytes.data() + filled, result.bytes.size() - filled);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) {
        error = errno;
        break;
      }
      if (got == 0) break;
      filled += static_cast<std::size_t>(got);
    }
    result.bytes.resize(filled);
    if (error != 0) {
      result = refused(GuardedRead::Status::Failed, path, std::strerror(error));
    } else if (filled > maxBytes) {
      result = refused(GuardedRead::Status::TooLarge, path,
                       "it is larger than " + std::to_string(maxBytes) + " bytes");
    } else {
      result.status = GuardedRead::Status::Read;
    }
  }
  ::close(fd);
  return result;
}

}  // namespace plovik
