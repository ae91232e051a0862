/*
 * Derives file types and paths for saving from the text of a path; only saveReviewMask touches the
 * disk. The helpers cut off the last component and lower its case, so extension searches ignore
 * both folders and case. Extensions are found anywhere in that component, not just at its end.
 */
#include "workflows/files/SaveTarget.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "engine/passes/MaskPreview.h"
#include "model/ImageFileType.h"
#include "platform/OwnFolder.h"

namespace plovik {

namespace {

std::string::size_type lastComponentStart(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? 0 : slash + 1;
}

// Lowering goes byte by byte and keeps the length, so a position found in the result is also valid
// in the original component.
std::string lowerLastComponent(const std::string& path) {
  std::string name = path.substr(lastComponentStart(path));
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return name;
}

}  // namespace

// For "/a/Beach.TIFF" the lowered name is "beach.tiff": ".tif" occurs, so the type is TIFF, and
// the cut at 5 leaves "/a/Beach" in its original case. Without a known extension the whole path
// stays and the type is JPEG.
SaveTarget saveTargetFor(const std::string& path) {
  const std::string name = lowerLastComponent(path);
  const auto at = [&](const char* extension) { return name.find(extension); };
  const auto tif = at(".tif"), png = at(".png");
  SaveTarget target{path, tif != std::string::npos   ? kImageFileTiff
                          : png != std::string::npos ? kImageFilePng
                                                     : kImageFileJpeg};
  // The order follows the type choice above, so "x.jpg.png" is a PNG with base "x.jpg". Only the
  // first extension that occurs is cut.
  for (const char* extension : {".tiff", ".tif", ".png", ".jpeg", ".jpg"}) {
    const auto cut = at(extension);
    if (cut == std::string::npos) continue;
    if (cut > 0) target.basePath = path.substr(0, lastComponentStart(path) + cut);
    break;
  }
  return target;
}

std::string extensionFor(int fileType) {
  switch (fileType) {
    case kImageFileTiff:
      return ".tif";
    case kImageFilePng:
      return ".png";
    default:
      return ".jpg";
  }
}

std::string proposedSaveName(const std::string& foregroundPath, const std::string& prefix,
                             bool transparentOutput) {
  std::filesystem::path name = std::filesystem::path(foregroundPath).filename();
  // A name without an extension gets ".png" appended.
  if (transparentOutput) name.replace_extension(".png");
  return prefix + name.string();
}

bool isProjectPath(const std::string& path) {
  return lowerLastComponent(path).find(".plv") != std::string::npos;
}

// "/out/a.jpg" gives "/out/Thumbs/TQTQa.jpg"; a bare "a.jpg" gives "./Thumbs/TQTQa.jpg".
std::string reviewMaskPath(const std::string& resultPath) {
  const auto start = lastComponentStart(resultPath);
  const std::string folder = start == 0 ? "." : resultPath.substr(0, start - 1);
  return folder + "/Thumbs/TQTQ" + resultPath.substr(start);
}

bool saveReviewMask(const SystemInfo& si, const std::string& resultPath, int fileType) {
  const std::string maskPath = reviewMaskPath(resultPath);
  // The folder has to exist before the preview is written into it.
  makeOwnFolder(std::filesystem::path(maskPath).parent_path().string());
  return saveSubjectMaskPreview(si, maskPath, fileType);
}

}  // namespace plovik
