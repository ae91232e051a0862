// Label icons and sketch textures.
#include "model/SystemInfo.h"

namespace plovik {

void SystemInfo::LoadLabelIconsAndSketchTextures() {}

}  // namespace plovik
