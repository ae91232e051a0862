#pragma once
// One recorded editor action: a type code and four values. A composition keeps two buffers of them,
// the recording and the copy being replayed.
#include <array>
#include <cstdint>

namespace plovik {

constexpr int kReplayBufferItems = 5000;

struct ReplayItem {
  std::int64_t iType = 0;
  std::array<std::int64_t, 4> iValues{};
  bool operator==(const ReplayItem&) const = default;
};

}  // namespace plovik
