/*
 * Turns a path into a real folder by looking at what stands there, changing one thing and looking
 * again. Making a folder or removing a link leads back to a fresh lstat, so true is returned only
 * after a real folder was seen at the path. Permissions are settled last.
 */
#include "platform/OwnFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QtGlobal>
#include <cerrno>
#include <cstring>
#include <filesystem>

namespace plovik {

bool makeOwnFolder(const std::string& path, mode_t mode) {
  if (path.empty()) return false;
  std::error_code ignored;
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  if (!parent.empty()) std::filesystem::create_directories(parent, ignored);
  // A few rounds: another process may make or remove the same name meanwhile.
  for (int attempt = 0; attempt < 5; ++attempt) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) {
      if (errno != ENOENT) break;
      // EEXIST is no failure here: the next round inspects whatever appeared at the name
      // meanwhile.
      if (::mkdir(path.c_str(), mode != 0 ? mode : 0777) != 0 && errno != EEXIST) break;
      continue;
    }
    if (S_ISLNK(info.st_mode)) {
      qWarning("%s was a link; it is replaced by a folder of Plovik's own", path.c_str());
      if (::unlink(path.c_str()) != 0 && errno != ENOENT) break;
      continue;
    }
    if (!S_ISDIR(info.st_mode)) {
      errno = ENOTDIR;
      break;
    }
    // The umask may have trimmed the mode given to mkdir: 0770 under umask 022 arrives as 0750,
    // differs here and goes on to fchmod.
    if (mode == 0 || info.st_uid != ::getuid() || (info.st_mode & 07777) == mode) return true;
    // Opened without following, so the permissions change on this folder and nothing else.
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    const bool changed = fd >= 0 && ::fchmod(fd, mode) == 0;
    if (fd >= 0) ::close(fd);
    if (!changed) qWarning("Could not make %s private: %s", path.c_str(), std::strerror(errno));
    return true;
  }
  qWarning("Could not create the folder %s: %s", path.c_str(), std::strerror(errno));
  return false;
}

}  // namespace plovik
