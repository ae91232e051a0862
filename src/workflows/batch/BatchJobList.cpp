/*
 * Takes the first job file of a folder, keeps its jobs in memory, files it away in "SavedXML" and
 * hands the jobs out one by one. A recount fills the list, and taking a job only advances an
 * index, so the count stays the whole batch and not what is left. The lock is held while the file
 * is read and moved, so other callers wait for that disk work.
 */
#include "workflows/batch/BatchJobList.h"

#include <QtGlobal>
#include <filesystem>

#include "platform/GuardedRead.h"
#include "platform/OwnFolder.h"
#include "platform/WholeFile.h"
#include "workflows/folders/NextFileInFolder.h"

namespace fs = std::filesystem;

namespace plovik {

namespace {

// With "jobs.xml" taken, tries "jobs-2.xml", then "jobs-3.xml". The status of a link itself is
// asked for, so a dangling link also counts as taken.
fs::path freeSavedName(const fs::path& savedFolder, const std::string& name) {
  fs::path candidate = savedFolder / name;
  const fs::path stem = fs::path(name).stem();
  const fs::path extension = fs::path(name).extension();
  std::error_code error;
  for (int copy = 2; fs::exists(fs::symlink_status(candidate, error)); ++copy) {
    candidate = savedFolder / (stem.string() + "-" + std::to_string(copy) + extension.string());
  }
  return candidate;
}

}  // namespace

std::optional<std::string> moveJobFileToSavedXML(const std::string& folder, const std::string& name) {
  const fs::path savedFolder = fs::path(folder) / "SavedXML";
  const fs::path source = fs::path(folder) / name;
  // The job lists' folder is often a shared hot folder: a link planted at either name is not followed.
  std::string why;
  const GuardedRead read = readGuardedFile(source.string());
  WholeFileWriter copy;
  fs::path target;
  if (!read.ok()) {
    why = read.message;
  } else if (!makeOwnFolder(savedFolder.string())) {
    why = "SavedXML is not a folder";
  } else {
    target = freeSavedName(savedFolder, name);
    // The name was free only when it was looked up; the commit must still refuse one that has
    // appeared since.
    if (!copy.open(target.string()) || !copy.write(read.bytes) || !copy.commitUnlessPresent()) why = copy.error();
  }
  if (!why.empty()) {
    qWarning("Could not move the job list %s into %s (%s): it stays where it is", source.c_str(),
             savedFolder.c_str(), why.c_str());
    return std::nullopt;
  }
  std::error_code error;
  // Comes after the commit, so a failure earlier leaves the original in place. If this removal
  // fails, both files stand and the copy's path is still returned.
  fs::remove(source, error);
  if (error)
    qWarning("Could not delete the job list %s after saving it: %s", source.c_str(), error.message().c_str());
  return target.string();
}

int32_t BatchJobList::ComputeNumberOfFilesInBatchUsingXMLFile(const std::string& foregroundFolder,
                                                              const BatchJobDefaults& defaults,
                                                              std::atomic<int32_t>& iNextFileNumber) {
  std::lock_guard lock(mutex_);
  // From here on, a changed folder or changed defaults have no effect on the jobs.
  if (!jobs_.empty()) return int32_t(jobs_.size());
  if (foregroundFolder.empty()) return 0;
  NextFileInFolder scanner;
  scanner.setFolderToCheck(foregroundFolder);
  scanner.FindXMLFilesInFolder();
  const std::vector<std::string> files = scanner.oFilesInFolder();
  nextJob_ = 0;
  if (files.empty()) return 0;
  const std::string& name = files.front();
  const GuardedRead text = readGuardedFile(foregroundFolder + "/" + name);
  if (!text.ok()) qWarning("Could not read the job list: %s", text.message.c_str());
  jobs_ = readBatchJobs(text.bytes, defaults, iNextFileNumber);
  // Moved even when it gave no jobs, so that the next recount can reach the file after it.
  moveJobFileToSavedXML(foregroundFolder, name);
  return int32_t(jobs_.size());
}

int32_t BatchJobList::iXMLBatchElements() const {
  std::lock_guard lock(mutex_);
  return int32_t(jobs_.size());
}

int32_t BatchJobList::iNextXMLBatchElement() const {
  std::lock_guard lock(mutex_);
  return nextJob_;
}

std::vector<BatchElement> BatchJobList::myBatchElements() const {
  std::lock_guard lock(mutex_);
  return jobs_;
}

std::optional<BatchElement> BatchJobList::takeNextJob() {
  std::lock_guard lock(mutex_);
  // With three jobs the index stops at 3, and each later call answers none.
  if (nextJob_ >= int32_t(jobs_.size())) return std::nullopt;
  return jobs_[size_t(nextJob_++)];
}

}  // namespace plovik
