#pragma once
// Values that the main thread and a rendering thread both touch, in every composition.
//
// - The update counters and the flags one thread raises for another are atomic; flags are taken with
//   exchange(false), so a raise during the work is seen by the next pass.
// - Numbers and flags the main thread writes while a pass may read them (sliders, modes, sizes) are
//   Relaxed atomics (model/Relaxed.h), read without a lock: a value changed in the middle of a pass
//   is picked up by the pass that the accompanying StartUpdate causes.
// - Every other value both threads touch (strings such as the layers' source paths, the overlay and
//   silhouette paths and the size name; the free-label list; vectors) goes one of two ways:
//   - handed over: what a project load replaces (labels, textures, frames, the output size) waits in
//     the composition until the rendering thread adopts it at the start of its next cycle
//     (SystemInfo::adoptPendingObjects);
//   - or read and written under the one settings lock below, held only while a value is copied or
//     assigned (or a project is read into the composition or written out), never across a pass.
// A rendering thread works from copies taken under this rule, never from a reference into a value
// the main thread may replace. The main thread never takes the engine mutex.
#include <mutex>
#include <string>

namespace plovik {

// The settings lock, one for the whole process.
std::mutex& settingsMutex();

// A copy of a shared string, taken under the settings lock.
std::string sharedCopy(const std::string& value);
// A copy of a shared settings object (a texture, a frame), taken under the settings lock.
template <typename Settings>
Settings sharedCopy(const Settings& value) {
  std::lock_guard lock(settingsMutex());
  return value;
}
// Assigns a shared string under the settings lock.
void setShared(std::string& field, std::string value);

}  // namespace plovik
