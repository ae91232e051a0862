#include "workflows/galleries/PhotoSort.h"

#include <QtGlobal>
#include <filesystem>
#include <system_error>

#include "model/images/ImageDecode.h"
#include "platform/GuardedRead.h"
#include "platform/OwnFolder.h"
#include "platform/WholeFile.h"

namespace fs = std::filesystem;

namespace plovik {

bool isPortraitPhoto(const std::string& path) {
  const std::optional<ImageHeader> header = probeImageHeader(path);
  if (!header) return true;
  return header->quarterTurned || header->storedSize.height() >= header->storedSize.width();
}

namespace {

enum class CopyOutcome { Copied, AlreadyThere, Failed };

// Far larger than any photo a camera writes.
constexpr std::size_t kPhotoCap = std::size_t(2) << 30;

std::function<void(const std::string&)>& copyHook() {
  static std::function<void(const std::string&)> hook;
  return hook;
}

// Others may write the folder: the photo is read without following a link, and the copy goes through
// the whole-file writer (a temporary name of its own, created exclusively, never through a link
// planted anywhere) and in only when whole and nothing appeared at the target meanwhile.
CopyOutcome copyWhole(const fs::path& from, const fs::path& folder) {
  const fs::path target = folder / from.filename();
  std::error_code error;
  if (fs::exists(fs::symlink_status(target, error))) return CopyOutcome::AlreadyThere;
  const GuardedRead photo = readGuardedFile(from.string(), kPhotoCap);
  if (!photo.ok()) {
    qWarning("%s", photo.message.c_str());
    return CopyOutcome::Failed;
  }
  if (copyHook()) copyHook()(target.string());
  WholeFileWriter copy;
  if (copy.open(target.string()) && copy.write(photo.bytes) && copy.commitUnlessPresent())
    return CopyOutcome::Copied;
  // Another sort may have finished the same file meanwhile.
  return fs::exists(fs::symlink_status(target, error)) ? CopyOutcome::AlreadyThere : CopyOutcome::Failed;
}

}  // namespace

void setPhotoSortCopyHook(std::function<void(const std::string& target)> hook) { copyHook() = std::move(hook); }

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
                        " not copied (disk full, no permission, or not a plain file):";
  for (const std::string& name : result.failed) message += "\n" + name;
  return message;
}

}  // namespace plovik
