#include "workflows/batch/BatchNaming.h"

#include <algorithm>
#include <filesystem>

#include "model/ImageFileType.h"

namespace plovik {

namespace {

// The base name of a part, empty when the part stands for the current one.
std::string partBase(const std::string& part) { return part == kUseCurrent ? std::string() : baseName(part); }

std::string orCurrentForeground(std::string name, const BatchOutputParts& parts) {
  if (name.empty()) name = baseName(parts.currentForeground);
  return name;
}

}  // namespace

std::string baseName(const std::string& name) {
  std::string base = std::filesystem::path(name).filename().stem().string();
  if (base.find_first_not_of('.') == std::string::npos) std::replace(base.begin(), base.end(), '.', '_');
  return base;
}

bool liesInsideFolder(const std::string& path, const std::string& folder) {
  const std::filesystem::path inner(path), outer(folder);
  if (!inner.is_absolute() || !outer.is_absolute()) return false;
  const std::filesystem::path relative =
      inner.lexically_normal().lexically_relative(outer.lexically_normal());
  return !relative.empty() && *relative.begin() != ".." && relative != ".";
}

std::string batchOutputPath(int32_t style, const BatchOutputParts& parts) {
  const std::string folder = parts.outputFolder + "/";
  if (style == kBatchStyleNumbered) return folder + "BatchFile" + std::to_string(parts.fileNumber);
  if (style == kBatchStyleFolders) {
    std::string path = folder;
    for (const std::string* part : {&parts.background, &parts.settings}) {
      const std::string base = partBase(*part);
      if (!base.empty()) path += base + "/";
    }
    return path + orCurrentForeground(partBase(parts.foreground), parts);
  }
  return folder +
         orCurrentForeground(
             partBase(parts.foreground) + partBase(parts.background) + partBase(parts.settings), parts);
}

int32_t batchOutputType(int32_t outputType) {
  return outputType == kImageFilePng || outputType == kImageFileTiff ? outputType : kImageFileJpeg;
}

const char* batchOutputExtension(int32_t outputType) {
  switch (batchOutputType(outputType)) {
    case kImageFilePng:
      return ".png";
    case kImageFileTiff:
      return ".tif";
    default:
      return ".jpg";
  }
}

}  // namespace plovik
