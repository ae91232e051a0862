#include "workflows/galleries/PhotoSort.h"

#include <filesystem>
#include <system_error>

#include "model/images/ImageDecode.h"
#include "platform/OwnFolder.h"

namespace fs = std::filesystem;

namespace plovik {

bool isPortraitPhoto(const std::string& path) {
  const std::optional<ImageHeader> header = probeImageHeader(path);
  if (!header) return true;
  return header->quarterTurned || header->storedSize.height() >= header->storedSize.width();
}

namespace {

enum class CopyOutcome { Copied, AlreadyThere, Failed };

CopyOutcome copyWhole(const fs::path& from, const fs::path& folder) {
  const fs::path target = folder / from.filename();
  std::error_code error;
  if (fs::exists(fs::symlink_status(target, error))) return CopyOutcome::AlreadyThere;
  const fs::path partial = folder / ("." + from.filename().string() + ".partial");
  fs::remove(partial, error);
  if (fs::copy_file(from, partial, fs::copy_options::overwrite_existing, error) && !error) {
    // Checked again just before: another sort may have finished the same file meanwhile.
    if (!fs::exists(fs::symlink_status(target, error))) {
      fs::rename(partial, target, error);
      if (!error) return CopyOutcome::Copied;
    } else {
      fs::remove(partial, error);
      return CopyOutcome::AlreadyThere;
    }
  }
  fs::remove(partial, error);
  return CopyOutcome::Failed;
}

}  // namespace

PhotoSortResult sortPhotosInFolder(const std::string& folder, const std::vector<std::string>& names,
                                   const std::function<void(const PhotoSortResult&)>& counted) {
  PhotoSortResult result;
  // Without a folder the targets would be "/Portrait" and "/Landscape" at the root.
  if (folder.empty()) return result;
  result.started = true;
  const fs::path portraits = fs::path(folder) / "Portrait";
  const fs::path landscapes = fs::path(folder) / "Landscape";
  // Others may write the photo folder: a link planted at either name is not followed.
  makeOwnFolder(portraits.string());
  makeOwnFolder(landscapes.string());
  for (const std::string& name : names) {
    const fs::path source = fs::path(folder) / name;
    const bool portrait = isPortraitPhoto(source.string());
    if (copyWhole(source, portrait ? portraits : landscapes) == CopyOutcome::Failed) {
      result.failed.push_back(name);
      continue;
    }
    ++(portrait ? result.portrait : result.landscape);
    if (counted) counted(result);
  }
  return result;
}

std::string photoSortFailureMessage(const PhotoSortResult& result) {
  if (result.failed.empty()) return {};
  std::string message = std::to_string(result.failed.size()) +
                        (result.failed.size() == 1 ? " photo was" : " photos were") +
                        " not copied (disk full or no permission):";
  for (const std::string& name : result.failed) message += "\n" + name;
  return message;
}

}  // namespace plovik
