#include "workflows/batch/BatchResultsLock.h"

#include <unistd.h>

#include <atomic>
#include <filesystem>

namespace plovik {

namespace {

std::atomic<std::uint32_t> tokenCounter{0};

}  // namespace

std::optional<BatchResultsLock> BatchResultsLock::open(const std::string& folder, std::string& why) {
  // Another user's lock file in a shared folder: its tokens can still be held and asked about; the
  // record's write lock cannot be taken, and the record is then written without it.
  std::optional<SharedFileLock> file =
      SharedFileLock::open((std::filesystem::path(folder) / kBatchResultsLockFileName).string(), why);
  if (!file) return std::nullopt;
  return BatchResultsLock(std::move(*file));
}

std::uint64_t BatchResultsLock::newToken() {
  // Above the write lock's byte whatever the process id; a number of 32 bits never comes round within
  // one save.
  return (std::uint64_t(std::uint32_t(::getpid())) << 32 | tokenCounter.fetch_add(1)) + 1;
}

}  // namespace plovik
