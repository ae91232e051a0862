#pragma once
// Waiting for a photo that is still being copied into a watched folder: its size is read, the wait
// sleeps, and it is read again until two readings agree.
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

namespace plovik {

// One pause of the wait. The batch pauses a second; tests and benchmarks inject their own.
using SettleSleep = std::function<void()>;

inline constexpr std::chrono::milliseconds kSettleInterval{1000};
// Sleeps kSettleInterval.
SettleSleep defaultSettleSleep();

// Sleeps at least once, then until the size of path did not change across one sleep; a size that
// cannot be read counts as unchanged. Gives up when the application quits. Returns the last size read
// (0 when it could not be read).
std::uintmax_t waitUntilFileSettles(const std::string& path, const SettleSleep& sleep);

}  // namespace plovik
