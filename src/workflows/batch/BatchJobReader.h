#pragma once
// The reader of batch job lists: plain UTF-8 text examined line by line (it is not parsed as XML).
// "<image>" opens a job and gives it the defaults, "</image>" closes it and computes its output path,
// and any other line "<tag>value</tag>" sets one field of the open job.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "workflows/batch/BatchElement.h"

namespace plovik {

// What "<image>" gives a job before its own lines: the main composition's state and the batch
// settings, filled in by the caller when the list is read.
struct BatchJobDefaults {
  std::string foregroundFile;  // current source path of the foreground layer
  std::string backgroundFile;  // current source path of the background layer
  bool bOutputTransparency = false;
  bool bShowOrgImage = false;
  bool bUseBlueLogic = false;
  int32_t iLastBatchLastOutputFileType = 1;  // 1 JPEG, 2 PNG, 3 TIFF
  int32_t iLastBatchLastOutputStyle = 1;     // 2 numbered, 3 subfolders, any other combined
  std::string sLastBatchOutput;              // batch output folder
};

// Size of the batch job table; a longer list is read up to here.
inline constexpr size_t kBatchJobCapacity = 500;

// The jobs of a job list, in order. Text that is not valid UTF-8 holds no job. A job is skipped, with a
// message, when it names a path with a ".." component, when its output folder is not an absolute path
// ("~/x" included), or when its output path would not lie inside its output folder; every name built
// into an output path is one plain component (see baseName), and a file name that would be empty is
// numbered ("BatchFile" and iNextFileNumber) instead. Each job's output folder (and, for
// subfolder naming, its background folder) is created when the job closes, once its path is checked. Numbered
// outputs take iNextFileNumber and advance it. Reading stops, with a message, when capacity jobs have been
// read.
std::vector<BatchElement> readBatchJobs(std::string_view text, const BatchJobDefaults& defaults,
                                        std::atomic<int32_t>& iNextFileNumber,
                                        size_t capacity = kBatchJobCapacity);

}  // namespace plovik
