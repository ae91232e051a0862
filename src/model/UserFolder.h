#pragma once
#include <string>

namespace plovik {

// Creates the folder (and its parents) when missing and makes it the user's alone (mode 0700). Answers
// whether it exists as a folder.
bool ensureUserFolder(const std::string& path);

}  // namespace plovik
