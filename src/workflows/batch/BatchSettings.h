#pragma once
// The batch's settings as the batch step reads them: a copy of the settings-file fields, taken under
// a lock so the worker never reads a string the main thread is writing.
#include <cstdint>
#include <string>

namespace plovik {

struct PLVInfo;

struct BatchSettings {
  std::string foregroundFolder;  // sLastBatchForeground (also the folder of the job lists)
  std::string backgroundFolder;  // sLastBatchBackground
  std::string plvFolder;         // sLastBatchPLV
  std::string outputFolder;      // sLastBatchOutput
  bool watch = true;             // bLastBatchCheckForNewFiles
  bool lowResolution = false;    // bLastBatchOutputLowResolution: shown, changes nothing
  int32_t outputType = 1;        // iLastBatchLastOutputFileType
  int32_t outputStyle = 1;       // iLastBatchLastOutputStyle
  bool subfolders = false;       // bUseBackgroundSubfolders
  bool jobList = false;          // bUseBatchXMLFile
};

BatchSettings batchSettingsFrom(const PLVInfo& info);

}  // namespace plovik
