#include "model/settings/Folders.h"

#include <QtGlobal>
#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <string_view>

#include "platform/OwnFolder.h"
#include "platform/Paths.h"

namespace fs = std::filesystem;

namespace plovik {

namespace {
std::string upper(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
  return text;
}

// Only the support folder's own "TempFiles" may ever be emptied: a wrong setting or a link must not
// turn this into the deletion of somebody's photos.
// The folder's own name is not resolved: a link standing there is replaced, never followed.
bool isOwnTempFolder(const fs::path& folder) {
  const auto placed = [](const fs::path& path, std::error_code& error) {
    return fs::weakly_canonical(path.parent_path(), error) / path.filename();
  };
  std::error_code error;
  const fs::path own = placed(tempFilesDir(), error);
  if (error) return false;
  const fs::path asked = placed(folder, error);
  return !error && asked == own;
}
}  // namespace

bool clearTempFolder(const std::string& folder) {
  if (!isOwnTempFolder(folder)) {
    qWarning("Refusing to empty %s: it is not Plovik's scratch folder", folder.c_str());
    return false;
  }
  // Private at every start, whatever an earlier version or the user left; a link planted at its name
  // is replaced, so nothing written here lands elsewhere.
  if (!makeOwnFolder(folder, 0700)) return false;
  std::error_code error;
  fs::directory_iterator entries(folder, error);
  if (error) return false;
  for (const fs::directory_entry& entry : entries) {
    std::error_code ignored;
    // remove_all removes a symbolic link itself and does not descend through it.
    fs::remove_all(entry.path(), ignored);
  }
  return true;
}

std::vector<std::string> listImageFilesInFolder(const std::string& folder) {
  static constexpr std::array<std::string_view, 5> kImageExtensions{"JPG", "JPEG", "TIF", "TIFF", "PNG"};
  std::vector<std::string> files;
  std::error_code error;
  fs::directory_iterator entries(folder, error);
  if (error) return files;
  for (const fs::directory_entry& entry : entries) {
    const std::string name = entry.path().filename().string();
    // Regular files only, as they stand at their names: the pages' photos are opened by the web engine
    // and by the main thread, and a pipe there would wait forever, a link lead anywhere.
    std::error_code ignored;
    const fs::file_status status = entry.symlink_status(ignored);
    if (fs::is_directory(status)) {
      qInfo("***** Folder Name: %s", name.c_str());
      continue;
    }
    if (!fs::is_regular_file(status)) continue;
    std::string extension = entry.path().extension().string();
    if (extension.empty()) continue;
    extension = upper(extension.substr(1));
    if (std::find(kImageExtensions.begin(), kImageExtensions.end(), extension) == kImageExtensions.end())
      continue;
    qInfo("***** File Name: %s", extension.c_str());
    files.push_back(folder + "/" + name);
  }
  std::sort(files.begin(), files.end());
  for (const std::string& path : files) qInfo("Adding Name %s.", path.c_str());
  return files;
}

}  // namespace plovik
