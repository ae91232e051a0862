#include "workflows/folders/NextFileInFolder.h"

#include <QtGlobal>
#include <algorithm>
#include <filesystem>

#include "platform/SharedFileLock.h"
#include "workflows/folders/FolderScan.h"
#include "workflows/folders/PropertyList.h"

namespace plovik {

NextFileInFolder::NextFileInFolder() { filesInFolder_.reserve(100); }

std::string NextFileInFolder::sFolderToCheck() const {
  std::lock_guard lock(mutex_);
  return folderToCheck_;
}

int32_t NextFileInFolder::iFileCount() const {
  std::lock_guard lock(mutex_);
  return fileCount_;
}

int32_t NextFileInFolder::iProcessedCount() const {
  std::lock_guard lock(mutex_);
  return processedCount_;
}

std::optional<std::string> NextFileInFolder::sHistoryFileName() const {
  std::lock_guard lock(mutex_);
  return historyFileName_;
}

std::optional<std::vector<std::string>> NextFileInFolder::oProcessedFiles() const {
  std::lock_guard lock(mutex_);
  return processedFiles_;
}

std::vector<std::string> NextFileInFolder::oFilesInFolder() const {
  std::lock_guard lock(mutex_);
  return filesInFolder_;
}

void NextFileInFolder::setHistoryFileLocation(const std::optional<std::string>& folder,
                                              const std::string& name) {
  std::lock_guard lock(mutex_);
  if (!folder || folder->empty()) {
    if (folder)
      qWarning("No folder for the history file %s: the history is kept in memory only", name.c_str());
    historyFileName_.reset();
    return;
  }
  historyFileName_ = *folder + "/" + name;
}

void NextFileInFolder::setFolderToCheck(const std::string& path) {
  std::lock_guard lock(mutex_);
  folderToCheck_ = path;
}

void NextFileInFolder::ReadHistoryFile() {
  std::lock_guard lock(mutex_);
  readHistoryLocked();
}

void NextFileInFolder::readHistoryLocked() {
  if (!historyFileName_) return;
  qInfo("*****  File Name: %s", historyFileName_->c_str());
  processedFiles_ = readStringArrayPropertyList(*historyFileName_).value_or(std::vector<std::string>{});
  processedCount_ = int32_t(processedFiles_->size());
}

namespace {

// The write lock of the history at path, held while this lives.
class HistoryWriteLock : public SharedFileWriteLock {
 public:
  explicit HistoryWriteLock(const std::string& path)
      : SharedFileWriteLock(path + kHistoryLockSuffix, "The history \"" + path + "\"") {}
};

}  // namespace

void NextFileInFolder::ClearHistoryFile() {
  std::lock_guard lock(mutex_);
  if (!historyFileName_) return;
  // Not between another writer's read and its write, which would bring the entries back.
  const HistoryWriteLock held(*historyFileName_);
  std::error_code ignored;
  std::filesystem::remove(*historyFileName_, ignored);
}

bool NextFileInFolder::AddProcessedFiles(const std::string& entry) {
  std::lock_guard lock(mutex_);
  if (!processedFiles_) return false;
  std::optional<std::vector<std::string>> written;
  if (historyFileName_) {
    const HistoryWriteLock held(*historyFileName_);
    // What other processes added since this scanner's last read is kept, and a history they cleared
    // stays cleared.
    std::vector<std::string> entries =
        readStringArrayPropertyList(*historyFileName_).value_or(std::vector<std::string>{});
    entries.push_back(entry);
    if (writeStringArrayPropertyList(*historyFileName_, entries)) written = std::move(entries);
  }
  if (written)
    processedFiles_ = std::move(*written);
  else
    processedFiles_->push_back(entry);
  processedCount_ = int32_t(processedFiles_->size());
  return written.has_value();
}

std::optional<std::string> NextFileInFolder::NextFileToProcess() {
  std::lock_guard lock(mutex_);
  readHistoryLocked();
  setListingLocked(listPhotos(folderToCheck_));
  const std::vector<std::string> none;
  const std::vector<std::string>& history = processedFiles_ ? *processedFiles_ : none;
  for (const std::string& name : filesInFolder_) {
    if (std::find(history.begin(), history.end(), name) == history.end()) return name;
  }
  return std::nullopt;
}

void NextFileInFolder::setListingLocked(std::vector<std::string> names) {
  filesInFolder_ = std::move(names);
  fileCount_ = int32_t(filesInFolder_.size());
}

void NextFileInFolder::FindPhotosInFolder() {
  std::lock_guard lock(mutex_);
  setListingLocked(listPhotos(folderToCheck_));
}

void NextFileInFolder::FindPhotosInSubfolders() {
  std::lock_guard lock(mutex_);
  setListingLocked(listPhotosInSubfolders(folderToCheck_));
}

void NextFileInFolder::FindPLVInFolder() {
  std::lock_guard lock(mutex_);
  setListingLocked(listFilesWithExtension(folderToCheck_, "PLV"));
}

void NextFileInFolder::FindXMLFilesInFolder() {
  std::lock_guard lock(mutex_);
  setListingLocked(listFilesWithExtension(folderToCheck_, "XML"));
}

}  // namespace plovik
