#pragma once
// The steps every way of opening a foreground or a project shares: the file menus, the review pages'
// Select and the compare page's pick. Main thread; the caller requests the pass.
#include <string>

#include "model/composition/SystemInfo.h"
#include "workflows/files/FileActionPanels.h"

namespace plovik {

// Ends a hand-over: the next save asks where to, and the Save button reads "Save" again.
void endHandOver(SystemInfo& si);
// Ends what belonged to the previous foreground: a batch review and a hand-over (so that no save
// writes over their files), the gallery pages, and showing the
// unkeyed original.
void endForegroundWork(SystemInfo& si);
// The image at path becomes the foreground's source, decoded and estimated anew by the next pass. link
// is Follow only for a file the user named, not for one picked from a page's listing of a folder.
void takeForegroundImage(SystemInfo& si, const std::string& path, FileActionPanels& panels, LinkAtName link);
// Loads the project at path in full. Both sources are decoded and the backdrop estimated anew by the
// next pass; a different output size is adopted, and the buffers reallocated, by the worker before it
// draws. Both control-window controllers are refreshed. When the file cannot be read as a project
// nothing changes, the result is false and whyNot (when given) says why; the caller tells the user.
bool openProjectInFull(SystemInfo& si, const std::string& path, FileActionPanels& panels, LinkAtName link,
                       std::string* whyNot = nullptr);
// Tells the user that the project at path was not opened, naming it and the reason.
void showProjectNotOpened(const std::string& path, const std::string& reason);

}  // namespace plovik
