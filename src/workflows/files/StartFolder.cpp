/*
 * Picks the folder or file a panel opens at by trying places in turn: the remembered one, its
 * parent, the foreground's folder and last the pictures folder. The checks take an error code, so
 * an unreachable place counts as absent instead of throwing.
 */
#include "workflows/files/StartFolder.h"

#include <filesystem>
#include <system_error>

#include "platform/Paths.h"

namespace plovik {

namespace fs = std::filesystem;

namespace {

bool isFolder(const fs::path& path) {
  std::error_code error;
  return !path.empty() && fs::is_directory(path, error);
}

bool present(const fs::path& path) {
  std::error_code error;
  return !path.empty() && fs::exists(path, error);
}

}  // namespace

std::string panelStartLocation(const std::string& remembered, const std::string& foregroundSource) {
  const fs::path last = expandTilde(remembered);
  if (last.is_absolute()) {
    // A remembered file is returned itself, not its folder. If "/a/b/c.jpg" is gone but "/a/b"
    // exists, the next line gives "/a/b".
    if (present(last)) return last.string();
    if (isFolder(last.parent_path())) return last.parent_path().string();
  }
  const fs::path source(foregroundSource);
  if (source.is_absolute() && isFolder(source.parent_path())) return source.parent_path().string();
  const std::string pictures = homeResourceDir();
  std::error_code error;
  // A failure is ignored, and the path is returned even if the folder could not be made.
  fs::create_directories(pictures, error);
  return pictures;
}

}  // namespace plovik
