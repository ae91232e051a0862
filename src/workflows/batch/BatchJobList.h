#pragma once
// The batch's job list: the jobs read from a job file in the batch foreground folder, and the index
// of the next job to run. A job file is read once per run of the application and then moved into the
// folder's "SavedXML" subfolder so it is not read again.
//
// The main thread (recounts) and the worker (the batch step) both use the list: every operation takes
// the list's own lock.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "workflows/batch/BatchElement.h"
#include "workflows/batch/BatchJobReader.h"

namespace plovik {

class BatchJobList {
 public:
  // The number of jobs. Once a list with jobs has been read, that number is returned without looking
  // at the folder again. Otherwise reads the first XML file (by name) of foregroundFolder, moves it
  // into "SavedXML" and starts the list over at its first job.
  int32_t ComputeNumberOfFilesInBatchUsingXMLFile(const std::string& foregroundFolder,
                                                  const BatchJobDefaults& defaults,
                                                  std::atomic<int32_t>& iNextFileNumber);

  int32_t iXMLBatchElements() const;
  int32_t iNextXMLBatchElement() const;
  std::vector<BatchElement> myBatchElements() const;

  // The next job to run, and the index moves past it; none when every job has been taken.
  std::optional<BatchElement> takeNextJob();

 private:
  mutable std::mutex mutex_;
  std::vector<BatchElement> jobs_;
  int32_t nextJob_ = 0;
};

// Moves the job file name of folder into folder/"SavedXML": copies it (read through readGuardedFile,
// written whole under a free name when one of that name was saved before: an earlier file is never
// overwritten) and deletes the original only when the copy succeeded. Returns the path of the copy, or
// none when the file stayed where it was (a link, a pipe or an oversized file is never copied).
std::optional<std::string> moveJobFileToSavedXML(const std::string& folder, const std::string& name);

}  // namespace plovik
