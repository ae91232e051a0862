/*
 * Keeps a composition's labels packed at the front of oFontObject, with iFontObjectCount marking
 * where the list ends. Each public function takes the settings lock once and works inside that
 * range, so a place found and the change made there belong to the same state of the list. The
 * helpers in the unnamed namespaces take no lock themselves and rely on the caller holding it.
 */
#include "model/looks/FontObjectList.h"

#include <algorithm>
#include <mutex>

#include "platform/Alerts.h"

namespace plovik {

namespace {
// Bounds the stored count before it serves as an index or iterator offset: 250 counts as 200 and
// -5 as 0.
int labelCount(const SystemInfo& composition) {
  return std::clamp<int>(composition.iFontObjectCount, 0, kMaxFontObjects);
}
}  // namespace

int addFontObject(SystemInfo& composition, std::shared_ptr<FontObject> label) {
  int index = -1;
  {
    std::lock_guard lock(settingsMutex());
    const int count = labelCount(composition);
    if (count < kMaxFontObjects) {
      // The first free slot. The label's isImage has to be read before the move below empties the
      // pointer; a null label counts as text.
      index = count;
      (label && label->isImage ? composition.iSelectedImageObject : composition.iSelectedFontObject) = index;
      composition.oFontObject[static_cast<std::size_t>(index)] = std::move(label);
      composition.iFontObjectCount = count + 1;
    }
  }
  // Raised after the block above has released the settings lock, so other threads are not held up
  // by the alert.
  if (index < 0) showAlert("Too many labels", "A picture holds at most 200 labels.");
  return index;
}

bool deleteFontObject(SystemInfo& composition, int index) {
  std::lock_guard lock(settingsMutex());
  const int count = labelCount(composition);
  if (index < 0 || index >= count) return false;
  auto& labels = composition.oFontObject;
  // With 5 labels and index 1, slots 2 to 4 move to 1 to 3, then slot 4 is reset so that it keeps
  // no label alive.
  std::move(labels.begin() + index + 1, labels.begin() + count, labels.begin() + index);
  labels[static_cast<std::size_t>(count - 1)].reset();
  composition.iFontObjectCount = count - 1;
  Relaxed<int>& selected = composition.iSelectedFontObject;
  // A selection of 3 becomes 2 when label 1 goes, and stays 3 when label 4 goes.
  if (selected == index) {
    selected = -1;
  } else if (selected > index) {
    --selected;
  }
  return true;
}

namespace {
// Compares pointers, not contents, so two labels with equal settings are still told apart.
int placeOf(const SystemInfo& composition, const std::shared_ptr<FontObject>& label) {
  if (!label) return -1;
  const auto& labels = composition.oFontObject;
  const auto end = labels.begin() + labelCount(composition);
  const auto found = std::find(labels.begin(), end, label);
  return found == end ? -1 : static_cast<int>(found - labels.begin());
}
}  // namespace

int replaceFontObject(SystemInfo& composition, const std::shared_ptr<FontObject>& label,
                      std::shared_ptr<FontObject> edited) {
  std::lock_guard lock(settingsMutex());
  // A null edited gives -1, so a replacement never leaves an empty slot within the list.
  const int index = edited ? placeOf(composition, label) : -1;
  if (index >= 0) composition.oFontObject[static_cast<std::size_t>(index)] = std::move(edited);
  return index;
}

int indexOfFontObject(const SystemInfo& composition, const std::shared_ptr<FontObject>& label) {
  std::lock_guard lock(settingsMutex());
  return placeOf(composition, label);
}

std::vector<std::shared_ptr<FontObject>> fontObjectsSnapshot(const SystemInfo& composition) {
  std::lock_guard lock(settingsMutex());
  const auto& labels = composition.oFontObject;
  // Copies the pointers, not the labels: a change made inside a label shows through the snapshot
  // too.
  return {labels.begin(), labels.begin() + labelCount(composition)};
}

std::shared_ptr<FontObject> fontObjectAt(const SystemInfo& composition, int index) {
  std::lock_guard lock(settingsMutex());
  if (index < 0 || index >= labelCount(composition)) return nullptr;
  return composition.oFontObject[static_cast<std::size_t>(index)];
}

}  // namespace plovik
