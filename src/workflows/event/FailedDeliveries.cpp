#include "workflows/event/FailedDeliveries.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QtGlobal>
#include <cerrno>
#include <cstring>

namespace plovik {

namespace {

// A line a name or cause cannot break, split into fields or dress up for a terminal: every control
// character (C0, DEL and C1, NEL among them, in UTF-8) and the line and paragraph separators
// (U+2028, U+2029) become one blank each.
std::string oneField(const std::string& text) {
  std::string field;
  field.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    const auto next = [&](std::size_t n) {
      return i + n < text.size() ? static_cast<unsigned char>(text[i + n]) : 0;
    };
    if (byte < 0x20 || byte == 0x7f) {
      field += ' ';
    } else if (byte == 0xc2 && next(1) >= 0x80 && next(1) <= 0x9f) {
      field += ' ';
      i += 1;
    } else if (byte == 0xe2 && next(1) == 0x80 && (next(2) == 0xa8 || next(2) == 0xa9)) {
      field += ' ';
      i += 2;
    } else {
      field += text[i];
    }
  }
  return field;
}

std::optional<std::string> refuse(const std::string& path, const std::string& why) {
  qWarning("The failed delivery was not recorded in %s: %s", path.c_str(), why.c_str());
  return why;
}

}  // namespace

std::string failedDeliveriesPath(const std::string& outputFolder) {
  return outputFolder + "/" + kFailedDeliveriesName;
}

std::optional<std::string> recordFailedDelivery(const std::string& outputFolder, const std::string& photo,
                                                const std::string& cause, const QDateTime& when) {
  const std::string path = failedDeliveriesPath(outputFolder);
  // Others write the folder: whatever stands at the name is never followed (O_NOFOLLOW) nor waited on
  // (a named pipe opens at once or not at all), and only a plain file of its own is written.
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC,
                        0666);
  if (fd < 0) return refuse(path, errno == ELOOP ? "it is a symbolic link" : std::strerror(errno));
  struct stat info {};
  std::string why;
  if (::fstat(fd, &info) != 0)
    why = std::strerror(errno);
  else if (!S_ISREG(info.st_mode) || info.st_nlink != 1)
    why = "it is not a file of its own";
  else if (static_cast<std::size_t>(info.st_size) >= kFailedDeliveriesCap)
    why = "it is full (" + std::to_string(kFailedDeliveriesCap) + " bytes); move it aside to start a new one";
  if (!why.empty()) {
    ::close(fd);
    return refuse(path, why);
  }
  const std::string line = when.toString("yyyy-MM-dd HH:mm:ss").toStdString() + "\t" + oneField(photo) + "\t" +
                           oneField(cause) + "\n";
  // One write with O_APPEND: two processes recording at once never mix their lines.
  ssize_t written = 0;
  do written = ::write(fd, line.data(), line.size());
  while (written < 0 && errno == EINTR);
  const int error = errno;
  ::close(fd);
  if (written != static_cast<ssize_t>(line.size()))
    return refuse(path, written < 0 ? std::strerror(error) : "the disk is full");
  return std::nullopt;
}

}  // namespace plovik
