#pragma once
// File-system services of a composition: emptying the scratch folder and listing a folder's images.
#include <string>
#include <vector>

namespace plovik {

// Empties Plovik's own scratch folder (created with mode 0700 when missing). It refuses any other
// path and removes links themselves, never what they point to. Returns false when it refused or the
// folder could not be listed; single deletions that fail are ignored.
bool clearTempFolder(const std::string& folder);
// Full paths of the JPEG, TIFF and PNG files directly inside folder, sorted by name so that listings
// are the same on every file system. Only regular files are listed: subfolders, pipes, devices and
// links are skipped whatever their names.
std::vector<std::string> listImageFilesInFolder(const std::string& folder);

}  // namespace plovik
