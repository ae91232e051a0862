/*
 * Works through a folder one file at a time, using a history of finished names to tell what is
 * left. NextFileToProcess reads the history and the folder anew and returns the first name not
 * recorded; the caller reports it with AddProcessedFiles when done. mutex_ guards the state
 * between threads, and a HistoryWriteLock guards the history file between writers. Where both are
 * needed, mutex_ is taken first. Methods ending in Locked expect mutex_ to be held already.
 */
#include "workflows/folders/NextFileInFolder.h"

#include <QtGlobal>
#include <algorithm>
#include <filesystem>

#include "platform/SharedFileLock.h"
#include "platform/WholeFile.h"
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

// The getters return copies, so a caller can go on using the result while another thread changes
// the lists.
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
  // No folder at all is accepted silently, an empty one with a warning; either way nothing is read
  // or written on disk from then on. Entries already in memory stay.
  if (!folder || folder->empty()) {
    if (folder)
      qWarning("No folder for the history file %s: the history is kept in memory only", name.c_str());
    historyFileName_.reset();
    historyProblem_.clear();
    return;
  }
  // Only the name is set here; the entries are loaded by the next read.
  historyFileName_ = *folder + "/" + name;
  historyProblem_.clear();
}

void NextFileInFolder::setFolderToCheck(const std::string& path) {
  std::lock_guard lock(mutex_);
  // The listing and its count still describe the earlier folder until the next search.
  folderToCheck_ = path;
}

void NextFileInFolder::ReadHistoryFile() {
  std::lock_guard lock(mutex_);
  readHistoryLocked();
}

void NextFileInFolder::readHistoryLocked() {
  // Without a history file the list in memory is left as it is.
  if (!historyFileName_) return;
  qInfo("*****  File Name: %s", historyFileName_->c_str());
  StringArrayFile file = readStringArrayFile(*historyFileName_);
  historyProblem_ = std::move(file.problem);
  // The file's entries replace the list in memory, so an entry that never reached the file is
  // forgotten at this point.
  processedFiles_ = std::move(file.entries);
  processedCount_ = int32_t(processedFiles_->size());
}

std::string NextFileInFolder::historyProblem() const {
  std::lock_guard lock(mutex_);
  return historyProblem_;
}

namespace {

// The write lock of the history at path, held while this lives.
class HistoryWriteLock : public SharedFileWriteLock {
 public:
  // The lock has its own name beside the history, because the history itself is removed or moved
  // aside while the lock is held.
  explicit HistoryWriteLock(const std::string& path)
      : SharedFileWriteLock(path + kHistoryLockSuffix, "The history \"" + path + "\"") {}
};

}  // namespace

// Returns nothing when there is no history file or it can be read. Otherwise the result carries
// the problem and either the new path or the error that prevented the move.
std::optional<UnreadableHistory> NextFileInFolder::keepUnreadableHistoryAside() {
  std::lock_guard lock(mutex_);
  if (!historyFileName_) return std::nullopt;
  // Read first without the write lock, so that a readable history never has to wait for other
  // writers.
  readHistoryLocked();
  if (historyProblem_.empty()) return std::nullopt;
  const HistoryWriteLock held(*historyFileName_);
  // Another writer may have kept it aside and begun a new one meanwhile.
  readHistoryLocked();
  if (historyProblem_.empty()) return std::nullopt;
  const KeptAside kept = keepAside(*historyFileName_);
  // Filled before historyProblem_ is cleared below, so the caller still gets the reason.
  UnreadableHistory unreadable{*historyFileName_, historyProblem_, kept.path, kept.error};
  if (kept.path.empty()) {
    qWarning("The history %s could not be kept aside: %s", historyFileName_->c_str(), kept.error.c_str());
  } else {
    qWarning("The history %s was kept as %s", historyFileName_->c_str(), kept.path.c_str());
    // Cleared only once the file is out of the way; after a failed move, historyProblem still
    // reports it.
    historyProblem_.clear();
  }
  return unreadable;
}

std::string unreadableHistoryMessage(const UnreadableHistory& history, const HistoryWork& work,
                                     bool atStart) {
  std::string message = std::string(work.name) +
                        (atStart ? " did not start: its history could not be read. "
                                 : " stopped: its history could not be read any more. ") +
                        history.problem;
  // At the start nothing has been done yet, so the text comes from the kind of work; later on,
  // only the recording has ended.
  const std::string notDone = atStart ? work.notDone : "nothing more was recorded in it";
  if (!history.keptAs.empty())
    return message + " It was kept as \"" + history.keptAs + "\", and " + notDone +
           ". The next Start begins a new history: " + work.doneAgain + ".";
  return message + " It could not be kept aside (" + history.error + "), so it stays as it is and " +
         notDone + ". Move it out of its folder or remove it, then start again: a new history begins, and " +
         work.doneAgain + ".";
}

void NextFileInFolder::ClearHistoryFile() {
  std::lock_guard lock(mutex_);
  if (!historyFileName_) return;
  // Not between another writer's read and its write, which would bring the entries back.
  const HistoryWriteLock held(*historyFileName_);
  std::error_code ignored;
  // Only the file goes; the list and count in memory stay until the next read. A file already gone
  // is no error.
  std::filesystem::remove(*historyFileName_, ignored);
}

// True only when the entry reached the history file. When the file can't be read or written, or
// there is none, the entry is kept in memory alone and the result is false. Before a list of
// processed files exists, nothing is added at all.
bool NextFileInFolder::AddProcessedFiles(const std::string& entry) {
  std::lock_guard lock(mutex_);
  if (!processedFiles_) return false;
  std::optional<std::vector<std::string>> written;
  if (historyFileName_) {
    // Held over both the read and the write, so no other writer's entry can fall between them. If
    // this scanner knows A and another process has added B, adding C writes A, B, C.
    const HistoryWriteLock held(*historyFileName_);
    // What other processes added since this scanner's last read is kept, and a history they cleared
    // stays cleared. One that cannot be read is never written over: its entries would be lost.
    StringArrayFile file = readStringArrayFile(*historyFileName_);
    historyProblem_ = std::move(file.problem);
    if (file.status != StringArrayFile::Status::Unreadable) {
      file.entries.push_back(entry);
      if (writeStringArrayPropertyList(*historyFileName_, file.entries)) written = std::move(file.entries);
    }
  }
  if (written)
    processedFiles_ = std::move(*written);
  else
    processedFiles_->push_back(entry);
  processedCount_ = int32_t(processedFiles_->size());
  return written.has_value();
}

// The name returned is not marked in any way, so the same one comes back until it is recorded.
// With A, B and C in the folder and A in the history, the result is B; nothing is returned when
// all are recorded.
std::optional<std::string> NextFileInFolder::NextFileToProcess() {
  std::lock_guard lock(mutex_);
  readHistoryLocked();
  setListingLocked(listPhotos(folderToCheck_));
  const std::vector<std::string> none;
  const std::vector<std::string>& history = processedFiles_ ? *processedFiles_ : none;
  for (const std::string& name : filesInFolder_) {
    // Names are compared exactly, so a file renamed only in case counts as new.
    if (std::find(history.begin(), history.end(), name) == history.end()) return name;
  }
  return std::nullopt;
}

// Keeps the count in step with the list, so each new listing has to go through here.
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
  // These names have the form "subfolder/name", so history entries match them only in that same
  // form.
  setListingLocked(listPhotosInSubfolders(folderToCheck_));
}

void NextFileInFolder::FindPLVInFolder() {
  std::lock_guard lock(mutex_);
  // The extension is given in upper case, as listFilesWithExtension requires.
  setListingLocked(listFilesWithExtension(folderToCheck_, "PLV"));
}

void NextFileInFolder::FindXMLFilesInFolder() {
  std::lock_guard lock(mutex_);
  setListingLocked(listFilesWithExtension(folderToCheck_, "XML"));
}

}  // namespace plovik
