/*
 * Switches the composition to another background, loading a project with it where one applies, and
 * finds output sizes by name. The caller keeps lastProject between calls; it spares reloading the
 * default project for each background without a companion.
 */
#include "workflows/event/EventBackground.h"

#include <algorithm>
#include <filesystem>

#include "model/composition/SystemInfo.h"
#include "platform/Paths.h"
#include "workflows/event/EventRules.h"

namespace plovik {

std::string defaultEventProject() { return homeDir() + "/Pictures/Plovik/PLVXML/defaultEvent.plv"; }

bool chooseEventBackground(SystemInfo& composition, const std::string& backgroundPath, std::string& lastProject) {
  // Taken before a project is loaded, since loading everything can replace the foreground path; it
  // is put back below.
  const std::string foreground = composition.pForegroundBitmapInfo->sourceImageFullPath();
  const std::string companion = backgroundWithoutExtension(backgroundPath) + ".plv";
  std::error_code error;
  bool loaded = false;
  if (std::filesystem::exists(companion, error)) {
    loaded = composition.LoadImageStateFromXML(companion, kLoadEverything);
    if (loaded) lastProject = companion;
  } else {
    const std::string fallback = defaultEventProject();
    if (lastProject != fallback) {
      loaded = composition.LoadImageStateFromXML(fallback, kLoadEverything);
      // Recorded whether or not the load succeeded, so a default that cannot be read is not tried
      // again for the next such background.
      lastProject = fallback;
    }
    composition.pBackgroundBitmapInfo->setSourceImageFullPath(backgroundPath);
  }
  composition.pForegroundBitmapInfo->setSourceImageFullPath(foreground);
  composition.pForegroundBitmapInfo->bOrgFileChange = true;
  composition.pBackgroundBitmapInfo->bOrgFileChange = true;
  return loaded;
}

// Standard and custom entries both count, and the first match wins, unlike the search from the end
// in copyCatalogues.
int firstImageSizeNamed(const SystemInfo& composition, const std::string& name) {
  const int count = std::clamp(composition.iImageSizeCount, 0, static_cast<int>(composition.oImageSize.size()));
  for (int index = 0; index < count; ++index)
    if (composition.oImageSize[static_cast<std::size_t>(index)].sName == name) return index;
  return -1;
}

}  // namespace plovik
