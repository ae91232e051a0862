// The temporary folder and the desktop entry.
#include "model/Folders.h"
#include "model/SystemInfo.h"
#include "platform/Paths.h"

namespace plovik {

void SystemInfo::ClearTempFiles() { clearTempFolder(tempFilesDir()); }

bool SystemInfo::applicationExistsInDock() { return false; }

void SystemInfo::addApplicationToDock() {}

}  // namespace plovik
