#pragma once
// Changing a composition's list of free labels (oFontObject, iFontObjectCount).
//
// The main thread changes the list; a rendering pass reads it. Both go through these functions, which
// share one short lock held only while the list itself is copied or shifted, never during a pass, so
// the main thread waits at most for a copy of 200 pointers. A label removed from the list stays alive
// for a pass that took it before the removal.
#include <memory>
#include <vector>

#include "model/FontObject.h"
#include "model/SystemInfo.h"

namespace plovik {

// Removes label index, moving the later ones down one place, and keeps the selected label pointing at
// the same label (or -1 when it was the one removed). False, and nothing changed, when index is not a
// label of the list.
bool deleteFontObject(SystemInfo& composition, int index);

// The labels of the list, in order, for a pass.
std::vector<std::shared_ptr<FontObject>> fontObjectsSnapshot(const SystemInfo& composition);

}  // namespace plovik
