#pragma once
// Where a file panel opens: never at the top of the file system, where Enter on a proposed name would
// write into "/".
#include <string>

namespace plovik {

// The location a panel of one kind of file opens at: remembered (the last file or folder chosen in a
// panel of that kind, "~" expanded) while it or its folder exists; else the folder of the current
// foreground source while it exists; else ~/Pictures/Plovik, created when missing.
std::string panelStartLocation(const std::string& remembered, const std::string& foregroundSource);

}  // namespace plovik
