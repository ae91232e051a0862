#pragma once
// The files the source panels offer: photos, camera RAW files and projects.
#include <string>
#include <string_view>
#include <vector>

namespace plovik {

// The extensions the foreground, background and effect panels offer, as they are listed to the user.
const std::vector<std::string>& sourceFileTypes();

// True when the name's extension, in any case, is one of those types other than a project, or "tiff".
bool isSourceImageName(std::string_view name);

}  // namespace plovik
