/*
 * Identifies files by what stat reports instead of by name. FileIdentities maps device and inode
 * to the path a file was added under, while fileIdentityOf also takes in size and times, to tell
 * versions of one file apart.
 */
#include "workflows/folders/FileIdentities.h"

#include <sys/stat.h>

namespace plovik {

void FileIdentities::add(const std::string& path) {
  // emplace keeps an existing entry, so of several names for one file the first one added is
  // remembered.
  if (const auto identity = identityOf(path)) paths_.emplace(*identity, path);
}

std::optional<std::string> FileIdentities::find(const std::string& path) const {
  const auto identity = identityOf(path);
  if (!identity) return std::nullopt;
  const auto found = paths_.find(*identity);
  return found == paths_.end() ? std::nullopt : std::optional(found->second);
}

FileIdentity fileIdentityFrom(const struct stat& info) {
  const auto nanoseconds = [](const timespec& time) {
    // Widened to 64 bits before multiplying; 2 s and 5 ns give 2'000'000'005.
    return std::int64_t(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
  };
  return FileIdentity{info.st_dev, info.st_ino, info.st_size, nanoseconds(info.st_mtim),
                      nanoseconds(info.st_ctim)};
}

std::optional<FileIdentity> fileIdentityOf(const std::string& path, LinkAtName link) {
  if (path.empty()) return std::nullopt;
  struct stat info {};
  // lstat describes a link itself, which is not a regular file, so the check below refuses it.
  const int status = link == LinkAtName::Follow ? ::stat(path.c_str(), &info) : ::lstat(path.c_str(), &info);
  if (status != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  return fileIdentityFrom(info);
}

std::optional<FileIdentities::Identity> FileIdentities::identityOf(const std::string& path) {
  struct stat info {};
  // stat follows links, so a link and its target share one identity.
  if (path.empty() || ::stat(path.c_str(), &info) != 0) return std::nullopt;
  return Identity{info.st_dev, info.st_ino};
}

}  // namespace plovik
