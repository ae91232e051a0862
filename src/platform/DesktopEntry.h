#pragma once
// Plovik's entry in the desktop's application menu and launcher: a freedesktop desktop entry in the
// user's applications folder. Nothing else is started or signalled.
#include <string>

namespace plovik {

// True when Plovik's own entry ("plovik.desktop") in the user's applications folder launches this
// executable, or another entry there (one the user made) launches a program whose location contains
// "plovik" in any case.
bool applicationExistsInDock(const std::string& executable);

// Writes "plovik.desktop" for the given program and icon unless applicationExistsInDock(executable):
// the first time, and again when the program has moved since the entry was written, so the entry
// always launches the program that wrote it. Returns true when an entry exists afterwards.
bool addApplicationToDock(const std::string& executable, const std::string& icon);

// The Exec value for a program path, quoted as the desktop-entry rules require.
std::string desktopExecValue(const std::string& executable);

}  // namespace plovik
