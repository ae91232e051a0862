/*
 * Copies the last-used batch fields of the settings into a BatchSettings value that shares nothing
 * with the settings object; no lock is taken here.
 */
#include "workflows/batch/BatchSettings.h"

#include "model/settings/PLVInfo.h"

namespace plovik {

BatchSettings batchSettingsFrom(const PLVInfo& info) {
  // The values are matched to members by position, so two swapped strings or flags would still
  // compile.
  return BatchSettings{info.sLastBatchForeground,
                       info.sLastBatchBackground,
                       info.sLastBatchPLV,
                       info.sLastBatchOutput,
                       info.bLastBatchCheckForNewFiles,
                       info.bLastBatchOutputLowResolution,
                       info.iLastBatchLastOutputFileType,
                       info.iLastBatchLastOutputStyle,
                       info.bUseBackgroundSubfolders,
                       info.bUseBatchXMLFile};
}

}  // namespace plovik
