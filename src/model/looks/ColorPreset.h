#pragma once
// Colour preset files (".pre"): the colour settings of the foreground and the background layer.
#include <string>

#include "model/composition/SystemInfo.h"

namespace plovik {

// Writes both layers. Returns false (logged) when the file was not written.
bool saveColorPresets(const SystemInfo& si, const std::string& path);
// Reads the active layer's element (the foreground when iActiveBitmap is 0, else the background) into
// that layer; the other layer is untouched. Returns false (logged), changing nothing, when the file
// cannot be read or lacks that element. The caller refreshes the layer panel and requests a pass.
bool loadColorPresets(SystemInfo& si, const std::string& path);
// The path a chosen preset name is saved under: ".pre" appended unless the path holds it anywhere,
// in a folder's name too.
std::string colorPresetPath(const std::string& chosen);

}  // namespace plovik
