#include "workflows/event/FailedDeliveries.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QtGlobal>
#include <algorithm>
#include <cerrno>
#include <cstring>

namespace plovik {

namespace {

// A line a name or cause cannot break or split into fields.
std::string oneField(std::string text) {
  std::replace_if(text.begin(), text.end(), [](char c) { return c == '\n' || c == '\r' || c == '\t'; }, ' ');
  return text;
}

bool refuse(const std::string& path, const std::string& why) {
  qWarning("The failed delivery was not recorded in %s: %s", path.c_str(), why.c_str());
  return false;
}

}  // namespace

std::string failedDeliveriesPath(const std::string& outputFolder) {
  return outputFolder + "/" + kFailedDeliveriesName;
}

bool recordFailedDelivery(const std::string& outputFolder, const std::string& photo, const std::string& cause,
                          const QDateTime& when) {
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
  return true;
}

}  // namespace plovik
