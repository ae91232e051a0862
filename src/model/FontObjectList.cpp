/*
 * Edits and reads the composition's label array under the settings mutex, with the first
 * iFontObjectCount slots counting as the list.
 */
#include "model/FontObjectList.h"

#include <algorithm>
#include <mutex>

namespace plovik {

namespace {
// Clamped so that a count out of range is not used as an iterator offset. The callers hold the
// mutex.
int labelCount(const SystemInfo& composition) {
  return std::clamp(composition.iFontObjectCount, 0, kMaxFontObjects);
}
}  // namespace

bool deleteFontObject(SystemInfo& composition, int index) {
  std::lock_guard lock(settingsMutex());
  const int count = labelCount(composition);
  if (index < 0 || index >= count) return false;
  auto& labels = composition.oFontObject;
  // Deleting label 1 of 4 moves slots 2 and 3 to 1 and 2, then empties slot 3, so no pointer stays
  // behind the count.
  std::move(labels.begin() + index + 1, labels.begin() + count, labels.begin() + index);
  labels[static_cast<std::size_t>(count - 1)].reset();
  composition.iFontObjectCount = count - 1;
  int& selected = composition.iSelectedFontObject;
  if (selected == index) {
    selected = -1;
  } else if (selected > index) {
    --selected;
  }
  return true;
}

std::vector<std::shared_ptr<FontObject>> fontObjectsSnapshot(const SystemInfo& composition) {
  std::lock_guard lock(settingsMutex());
  const auto& labels = composition.oFontObject;
  return {labels.begin(), labels.begin() + labelCount(composition)};
}

std::shared_ptr<FontObject> fontObjectAt(const SystemInfo& composition, int index) {
  std::lock_guard lock(settingsMutex());
  if (index < 0 || index >= labelCount(composition)) return nullptr;
  return composition.oFontObject[static_cast<std::size_t>(index)];
}

}  // namespace plovik
