#pragma once
// "BatchResults.lock", the lock file beside a batch's results record (platform/SharedFileLock.h): every
// writer of the record, in this process and in any other on the machine, holds its write lock, shortly,
// around every append, conversion, compaction and setting aside, so that no entry is written into a file
// that is being replaced. The lock file is never replaced or removed, so all of them lock the same file,
// also while the record itself is replaced by a compaction.
//
// Every byte above the write lock's is a token: a batch that began a result holds a read lock on the
// result's token until it completes the entry, so that a compaction tells a result being saved now from
// one whose writer died.
//
// The locks belong to this object, not to the process, so two threads or two records of one process
// exclude each other as two processes do, and the kernel drops them when the process dies. On a network
// share they hold between machines only where the share supports byte-range locks across clients (NFS
// with its lock service, SMB without "nobrl"); where locks stay local to each client, two machines
// writing one record can lose each other's entries.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/SharedFileLock.h"

namespace plovik {

inline constexpr char kBatchResultsLockFileName[] = "BatchResults.lock";

class BatchResultsLock {
 public:
  // Opens, creating it when missing, the lock file in folder: never through a link, never a pipe or a
  // device; another user's only for reading. Nothing, with the reason in why, when it cannot.
  static std::optional<BatchResultsLock> open(const std::string& folder, std::string& why);

  // The lock file, whose write lock is the record's (SharedFileWriteLock). Closing drops every lock.
  SharedFileLock& file() { return file_; }
  // A token no writer of this machine holds now: this process's id and a number of its own.
  static std::uint64_t newToken();
  // Takes a read lock on token's byte, held until this object closes.
  bool holdToken(std::uint64_t token) { return file_.holdMark(token); }
  // Whether another open lock file (another batch, in this process or another) holds token.
  bool tokenHeldElsewhere(std::uint64_t token) const { return file_.markHeldElsewhere(token); }

 private:
  explicit BatchResultsLock(SharedFileLock file) : file_(std::move(file)) {}
  SharedFileLock file_;
};

}  // namespace plovik
