/*
 * Polls a file's size, with an injected sleep between readings, until the file looks complete; a
 * modification time far enough back skips the polling.
 */
#include "workflows/folders/SettleWait.h"

#include <filesystem>
#include <optional>
#include <thread>

#include "platform/MainThread.h"

namespace plovik {

namespace {

std::optional<std::uintmax_t> sizeOf(const std::string& path) {
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  if (error) return std::nullopt;
  return size;
}

bool modifiedLongAgo(const std::string& path, const FileClockNow& now) {
  std::error_code error;
  const std::filesystem::file_time_type modified = std::filesystem::last_write_time(path, error);
  // A modification time in the future gives a negative age, so such a file goes through the wait.
  return !error && now() - modified >= kSettleInterval;
}

}  // namespace

SettleSleep defaultSettleSleep() {
  return [] { std::this_thread::sleep_for(kSettleInterval); };
}

FileClockNow fileClockNow() {
  return [] { return std::filesystem::file_time_type::clock::now(); };
}

std::uintmax_t waitUntilFileSettles(const std::string& path, const SettleSleep& sleep,
                                    const FileClockNow& now) {
  std::optional<std::uintmax_t> previous = sizeOf(path);
  // A finished copy needs no wait: nothing has written to it for longer than the wait would last.
  if (previous && modifiedLongAgo(path, now)) return *previous;
  for (;;) {
    sleep();
    const std::optional<std::uintmax_t> current = sizeOf(path);
    // Readings of 4, 7 and 7 MB return 7 MB after the second sleep. If the first reading failed,
    // one sleep is enough, whatever the second reading gives.
    if (!current || !previous || *current == *previous || isQuitting()) return current.value_or(0);
    previous = current;
  }
}

}  // namespace plovik
