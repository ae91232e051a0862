// The temporary folder and the desktop entry.
#include "model/SystemInfo.h"

namespace plovik {

void SystemInfo::ClearTempFiles() {}

bool SystemInfo::applicationExistsInDock() { return false; }

void SystemInfo::addApplicationToDock() {}

}  // namespace plovik
