/*
 * Polls a file's size with a pause between readings, to tell when it has stopped growing.
 */
#include "workflows/SettleWait.h"

#include <filesystem>
#include <optional>
#include <thread>

#include "platform/MainThread.h"

namespace plovik {

namespace {

std::optional<std::uintmax_t> sizeOf(const std::string& path) {
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  // A missing or unreadable file gives nullopt, distinct from an empty file's 0.
  if (error) return std::nullopt;
  return size;
}

}  // namespace

SettleSleep defaultSettleSleep() {
  return [] { std::this_thread::sleep_for(kSettleInterval); };
}

std::uintmax_t waitUntilFileSettles(const std::string& path, const SettleSleep& sleep) {
  std::optional<std::uintmax_t> previous = sizeOf(path);
  for (;;) {
    sleep();
    const std::optional<std::uintmax_t> current = sizeOf(path);
    // Sizes 10, 14, 14 return 14 after two sleeps.
    if (!current || !previous || *current == *previous || isQuitting()) return current.value_or(0);
    previous = current;
  }
}

}  // namespace plovik
