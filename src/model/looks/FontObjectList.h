#pragma once
// Changing a composition's list of free labels (oFontObject, iFontObjectCount).
//
// The main thread changes the list and a project load's adoption replaces it on the rendering thread;
// both threads read it. All go through these functions or adoptPendingObjects, which hold the settings
// lock (model/SettingsLock.h) only while the list itself is copied or shifted. A label removed from
// the list stays alive for whoever took it before the removal.
#include <memory>
#include <vector>

#include "model/looks/FontObject.h"
#include "model/composition/SystemInfo.h"

namespace plovik {

// Appends label at the end of the list, selects it (as the text or the image label) and answers its index; -1, with the alert
// "Too many labels" and nothing changed, when the list already holds its 200 labels.
int addFontObject(SystemInfo& composition, std::shared_ptr<FontObject> label);

// Removes label index, moving the later ones down one place, and keeps the selected label pointing at
// the same label (or -1 when it was the one removed). False, and nothing changed, when index is not a
// label of the list.
bool deleteFontObject(SystemInfo& composition, int index);

// Puts edited, a changed copy of label, in label's place: a rendering thread that took label keeps
// drawing an unchanged one. Answers the place, or -1, with nothing changed, when label is no longer in
// the list.
int replaceFontObject(SystemInfo& composition, const std::shared_ptr<FontObject>& label,
                      std::shared_ptr<FontObject> edited);

// The place of label in the list, or -1.
int indexOfFontObject(const SystemInfo& composition, const std::shared_ptr<FontObject>& label);

// The labels of the list, in order.
std::vector<std::shared_ptr<FontObject>> fontObjectsSnapshot(const SystemInfo& composition);

// Label index of the list, or nullptr when there is none.
std::shared_ptr<FontObject> fontObjectAt(const SystemInfo& composition, int index);

}  // namespace plovik
