#pragma once
// Where the application's bundled resources (standard lists, icons, sketch textures, demo images) are
// found: the folder that first-start seeding copies from.
#include <string>

namespace plovik {

// $PLOVIK_RESOURCES_DIR when set; else "resources" beside the executable's folder (the build writes
// its complete resources folder there); else the source tree's resources folder. The first candidate
// that is an existing folder wins; the last one is answered when none exists.
std::string findResourcesDir(const std::string& executablePath);

}  // namespace plovik
