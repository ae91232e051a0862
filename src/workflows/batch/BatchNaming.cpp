/*
 * Builds output paths purely from strings and reads the number back out of numbered names; the
 * disk is never consulted. batchOutputPath picks a layout by style and passes each source name
 * through baseName, so separators inside a name add no folders, while the output folder is used as
 * given. It does not call liesInsideFolder, which is a separate check on the finished path.
 */
#include "workflows/batch/BatchNaming.h"

#include <algorithm>
#include <charconv>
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

// Only the last extension goes: "a.tar.gz" gives "a.tar". An empty name or one ending in "/" gives
// an empty string.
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
  // Compares a whole component, so a file called "..a" still counts as inside; "." means path is
  // the folder itself.
  return !relative.empty() && *relative.begin() != ".." && relative != ".";
}

std::string batchOutputPath(int32_t style, const BatchOutputParts& parts) {
  const std::string folder = parts.outputFolder + "/";
  if (style == kBatchStyleNumbered) return folder + kNumberedBaseName + std::to_string(parts.fileNumber);
  if (style == kBatchStyleFolders) {
    std::string path = folder;
    // An empty base adds no level: background "sea.jpg" with settings "UseCurrent" gives "sea/"
    // alone.
    for (const std::string* part : {&parts.background, &parts.settings}) {
      const std::string base = partBase(*part);
      if (!base.empty()) path += base + "/";
    }
    return path + orCurrentForeground(partBase(parts.foreground), parts);
  }
  // The bases are joined without a separator: "IMG_1.JPG" and "sea.png" give "IMG_1sea".
  return folder +
         orCurrentForeground(
             partBase(parts.foreground) + partBase(parts.background) + partBase(parts.settings), parts);
}

std::optional<int32_t> batchFileNumberOf(std::string_view fileName) {
  constexpr std::size_t kMostDigits = 9;
  const std::string_view base = kNumberedBaseName;
  if (fileName.substr(0, base.size()) != base) return std::nullopt;
  const std::string_view rest = fileName.substr(base.size());
  const std::string_view digits = rest.substr(0, rest.find('.'));
  // Nine digits stay below the int32_t maximum of 2147483647, so the conversion below cannot
  // overflow.
  if (digits.empty() || digits.size() > kMostDigits || digits[0] == '0' ||
      digits.find_first_not_of("0123456789") != std::string_view::npos)
    return std::nullopt;
  int32_t number = 0;
  std::from_chars(digits.data(), digits.data() + digits.size(), number);
  return number;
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
