#include "workflows/folders/FileIdentities.h"

#include <sys/stat.h>

namespace plovik {

void FileIdentities::add(const std::string& path) {
  if (const auto identity = identityOf(path)) paths_.emplace(*identity, path);
}

std::optional<std::string> FileIdentities::find(const std::string& path) const {
  const auto identity = identityOf(path);
  if (!identity) return std::nullopt;
  const auto found = paths_.find(*identity);
  return found == paths_.end() ? std::nullopt : std::optional(found->second);
}

std::optional<FileIdentities::Identity> FileIdentities::identityOf(const std::string& path) {
  struct stat info {};
  if (path.empty() || ::stat(path.c_str(), &info) != 0) return std::nullopt;
  return Identity{info.st_dev, info.st_ino};
}

}  // namespace plovik
