#include "model/UserFolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

namespace plovik {

bool ensureUserFolder(const std::string& path) {
  std::error_code error;
  std::filesystem::create_directories(path, error);
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return false;
  // Settings can name private folders and accounts: no one else may list or read them.
  if (info.st_uid == ::getuid() && (info.st_mode & 0777) != 0700) ::chmod(path.c_str(), 0700);
  return true;
}

}  // namespace plovik
