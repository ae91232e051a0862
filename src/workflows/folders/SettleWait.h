#pragma once
// Waiting for a photo that is still being copied into a watched folder: it is taken once its size has
// not changed for kSettleInterval. A file last modified at least that long ago has settled already and
// is taken at once; any other is read, the wait sleeps, and it is read again until two readings agree.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

namespace plovik {

// One pause of the wait. The batch pauses a second; tests and benchmarks inject their own.
using SettleSleep = std::function<void()>;
// The time that file modification times are compared with; tests inject their own.
using FileClockNow = std::function<std::filesystem::file_time_type()>;

inline constexpr std::chrono::milliseconds kSettleInterval{1000};
// Sleeps kSettleInterval.
SettleSleep defaultSettleSleep();
// The file system's clock.
FileClockNow fileClockNow();

// Returns at once when path was last modified kSettleInterval or more before now(); otherwise sleeps
// at least once, then until the size of path did not change across one sleep. A size that cannot be
// read counts as unchanged. Gives up when the application quits. Returns the last size read (0 when
// it could not be read).
std::uintmax_t waitUntilFileSettles(const std::string& path, const SettleSleep& sleep,
                                    const FileClockNow& now = fileClockNow());

}  // namespace plovik
