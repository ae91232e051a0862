#pragma once
// Files known by identity (device and inode): another name for a file, a link to it or a second hard
// link is that file too, and a copy is another file.
#include <sys/types.h>

#include <map>
#include <optional>
#include <string>
#include <utility>

namespace plovik {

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
