#pragma once
// The folders Plovik keeps its files in. Environment variables are read on every call so that tests
// can point them at temporary folders.
#include <string>

namespace plovik {

// $HOME (never empty: falls back to the password database's entry).
std::string homeDir();
// The support folder: $PLOVIK_SUPPORT_DIR, else $XDG_DATA_HOME/Plovik, else ~/.local/share/Plovik.
std::string supportDir();
// Settings, size and template lists: <support>/PLVXML.
std::string supportXmlDir();
// Scratch files: <support>/TempFiles.
std::string tempFilesDir();
// Resources in the user's pictures: ~/Pictures/Plovik.
std::string homeResourceDir();
// The user's applications folder for desktop entries: $XDG_DATA_HOME/applications.
std::string userApplicationsDir();
// Expands a leading "~" or "~/" to the home folder; other paths are returned unchanged.
std::string expandTilde(const std::string& path);

}  // namespace plovik
