// The project file of a composition.
#include "model/SystemInfo.h"

namespace plovik {

bool SystemInfo::LoadImageStateFromXML(const std::string& path, int iLoadMode) { return false; }

}  // namespace plovik
