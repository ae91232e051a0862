/*
 * Both string helpers lock the one non-recursive mutex themselves, so a caller already holding it
 * would deadlock.
 */
#include "model/SettingsLock.h"

namespace plovik {

std::mutex& settingsMutex() {
  static std::mutex mutex;
  return mutex;
}

std::string sharedCopy(const std::string& value) {
  std::lock_guard lock(settingsMutex());
  return value;
}

void setShared(std::string& field, std::string value) {
  std::lock_guard lock(settingsMutex());
  field = std::move(value);
}

}  // namespace plovik
