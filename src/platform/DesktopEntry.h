#pragma once
// Plovik's entry in the desktop's application menu and launcher: a freedesktop desktop entry in the
// user's applications folder. Nothing else is started or signalled.
#include <string>

namespace plovik {

// True when a desktop entry in the user's applications folder launches a program whose location
// contains "plovik" in any case.
bool applicationExistsInDock();

// Writes "plovik.desktop" for the given program and icon unless an entry exists already. Returns
// true when an entry exists afterwards.
bool addApplicationToDock(const std::string& executable, const std::string& icon);

// The Exec value for a program path, quoted as the desktop-entry rules require.
std::string desktopExecValue(const std::string& executable);

}  // namespace plovik
