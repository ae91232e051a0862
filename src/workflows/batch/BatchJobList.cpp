#include "workflows/batch/BatchJobList.h"

#include <QtGlobal>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/OwnFolder.h"
#include "workflows/folders/NextFileInFolder.h"

namespace fs = std::filesystem;

namespace plovik {

namespace {

std::optional<std::string> readText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in.is_open()) return std::nullopt;
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return text;
}

fs::path freeSavedName(const fs::path& savedFolder, const std::string& name) {
  fs::path candidate = savedFolder / name;
  const fs::path stem = fs::path(name).stem();
  const fs::path extension = fs::path(name).extension();
  std::error_code error;
  for (int copy = 2; fs::exists(candidate, error); ++copy) {
    candidate = savedFolder / (stem.string() + "-" + std::to_string(copy) + extension.string());
  }
  return candidate;
}

}  // namespace

std::optional<std::string> moveJobFileToSavedXML(const std::string& folder, const std::string& name) {
  const fs::path savedFolder = fs::path(folder) / "SavedXML";
  const fs::path source = fs::path(folder) / name;
  std::error_code error;
  // The job lists' folder is often a shared hot folder: a link planted at the name is not followed.
  if (!makeOwnFolder(savedFolder.string())) error = std::make_error_code(std::errc::not_a_directory);
  const fs::path target = freeSavedName(savedFolder, name);
  if (error || !fs::copy_file(source, target, fs::copy_options::none, error)) {
    qWarning("Could not move the job list %s into %s (%s): it stays where it is", source.c_str(),
             savedFolder.c_str(), error.message().c_str());
    return std::nullopt;
  }
  fs::remove(source, error);
  if (error)
    qWarning("Could not delete the job list %s after saving it: %s", source.c_str(), error.message().c_str());
  return target.string();
}

int32_t BatchJobList::ComputeNumberOfFilesInBatchUsingXMLFile(const std::string& foregroundFolder,
                                                              const BatchJobDefaults& defaults,
                                                              std::atomic<int32_t>& iNextFileNumber) {
  std::lock_guard lock(mutex_);
  if (!jobs_.empty()) return int32_t(jobs_.size());
  if (foregroundFolder.empty()) return 0;
  NextFileInFolder scanner;
  scanner.setFolderToCheck(foregroundFolder);
  scanner.FindXMLFilesInFolder();
  const std::vector<std::string> files = scanner.oFilesInFolder();
  nextJob_ = 0;
  if (files.empty()) return 0;
  const std::string& name = files.front();
  const std::optional<std::string> text = readText(fs::path(foregroundFolder) / name);
  if (!text) qWarning("Could not read the job list %s/%s", foregroundFolder.c_str(), name.c_str());
  jobs_ = readBatchJobs(text.value_or(std::string()), defaults, iNextFileNumber);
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
  if (nextJob_ >= int32_t(jobs_.size())) return std::nullopt;
  return jobs_[size_t(nextJob_++)];
}

}  // namespace plovik
