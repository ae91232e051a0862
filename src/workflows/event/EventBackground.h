#pragma once
// The background choice of event mode and the size twins of its two layouts, on the main thread.
#include <string>

namespace plovik {

class SystemInfo;

// The default event project in the home folder: "Pictures/Plovik/PLVXML/defaultEvent.plv".
std::string defaultEventProject();

// Makes backgroundPath the composition's background. A project beside it with the same name and
// ".plv" is loaded (everything but the foreground) and becomes lastProject; without one the default
// event project is loaded first, unless it is lastProject already. The foreground stays the shot it
// was. Answers whether a project was loaded (the panels then show its settings); the caller requests
// the pass.
bool chooseEventBackground(SystemInfo& composition, const std::string& backgroundPath, std::string& lastProject);

// The first entry of the size table named name; -1 when there is none.
int firstImageSizeNamed(const SystemInfo& composition, const std::string& name);

}  // namespace plovik
