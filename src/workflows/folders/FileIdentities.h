#pragma once
// Files known by identity (device and inode): another name for a file, a link to it or a second hard
// link is that file too, and a copy is another file.
#include <sys/stat.h>
#include <sys/types.h>

#include <compare>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "platform/GuardedRead.h"

namespace plovik {

// One version of one file: its device and inode, and its size, modification and change times, so that a
// file written anew at a name whose inode the file system reused is another file, and so is one
// rewritten in place whose modification time was set back (no one sets the change time).
struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  std::int64_t modifiedNanoseconds = 0;
  std::int64_t changedNanoseconds = 0;
  auto operator<=>(const FileIdentity&) const = default;
};

// The identity of the file stat or lstat described.
FileIdentity fileIdentityFrom(const struct stat& info);

// The identity of the file at path: what a symbolic link names with Follow, none for a link with
// Refuse; none when nothing stands at path or it is not a regular file.
std::optional<FileIdentity> fileIdentityOf(const std::string& path, LinkAtName link);

class FileIdentities {
 public:
  // Adds the file at path, remembered under that path; a path that names no file adds nothing.
  void add(const std::string& path);
  // The path under which the file at path was added, if it was.
  std::optional<std::string> find(const std::string& path) const;
  bool empty() const { return paths_.empty(); }

 private:
  using Identity = std::pair<dev_t, ino_t>;
  static std::optional<Identity> identityOf(const std::string& path);
  std::map<Identity, std::string> paths_;
};

}  // namespace plovik
