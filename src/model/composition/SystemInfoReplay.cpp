/*
 * Appends items to the replay buffer up to the smaller of kReplayBufferItems and its actual size;
 * a full buffer or negative count refuses the item unchanged.
 */
#include "model/composition/SystemInfo.h"

#include <algorithm>

namespace plovik {

bool SystemInfo::AddReplayItem(std::int64_t type, std::int64_t v1, std::int64_t v2, std::int64_t v3,
                               std::int64_t v4) {
  const int capacity = std::min(kReplayBufferItems, static_cast<int>(pReplayBuffer.size()));
  if (iReplayBufferCount < 0 || iReplayBufferCount >= capacity) return false;
  pReplayBuffer[static_cast<std::size_t>(iReplayBufferCount++)] = ReplayItem{type, {v1, v2, v3, v4}};
  return true;
}

}  // namespace plovik
