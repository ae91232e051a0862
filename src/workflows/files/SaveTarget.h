#pragma once
// Where and as what a composite is saved, from the path the user chose or the file it came from.
// Only the last path component is looked at, so a folder named "a.png.d" says nothing about the file.
#include <string>

namespace plovik {

class SystemInfo;

struct SaveTarget {
  std::string basePath;  // the chosen path without its image extension
  int fileType = 0;      // an ImageFileType
};

// The image extensions ".jpg", ".jpeg", ".png", ".tif" and ".tiff" are searched in the last component
// without regard to case. The type is TIFF when ".tif" occurs, else PNG when ".png" does, else JPEG.
// The path is cut at the first ".tiff", else ".tif", ".png", ".jpeg", ".jpg", unless that starts the
// name.
SaveTarget saveTargetFor(const std::string& path);

// ".jpg", ".png" or ".tif".
std::string extensionFor(int fileType);

// The save panel's proposed name: the foreground's file name, its extension replaced by ".png" for
// transparent output, after the prefix.
std::string proposedSaveName(const std::string& foregroundPath, const std::string& prefix,
                             bool transparentOutput);

// True when the last component contains ".plv" in any case.
bool isProjectPath(const std::string& path);

// The review's mask preview beside a result: <folder>/Thumbs/TQTQ<file name>.
std::string reviewMaskPath(const std::string& resultPath);

// Writes the subject's mask preview of si at reviewMaskPath(resultPath), in a Thumbs folder that is
// the application's own (a link planted there is replaced, never followed).
bool saveReviewMask(const SystemInfo& si, const std::string& resultPath, int fileType);

}  // namespace plovik
