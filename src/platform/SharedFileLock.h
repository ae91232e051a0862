#pragma once
// A lock file beside a file that several writers change by reading, changing and writing it again (a
// processed-file history, the batch's results record): each writer holds the lock file's write lock
// around its read-modify-write, in this process and in any other on the machine, so none writes over
// what another added in between. The lock file is created when missing and never replaced or removed,
// so every writer locks the same file, also while the shared file itself is replaced by a rename.
//
// Byte 0 is the write lock. The bytes above it are left to the users of a lock file for marks of their
// own (the results record marks each result being saved, BatchResultsLock.h); a write lock on the whole
// file would wait for those.
//
// The locks are open-file-description locks: they belong to the open lock file, not to the process, so
// two threads or two lock objects of one process exclude each other as two processes do, and the kernel
// drops them when the object closes or the process dies. On a network share they hold between machines
// only where the share supports byte-range locks across clients (NFS with its lock service, SMB without
// "nobrl"); where locks stay local to each client, two machines writing one file can lose each other's
// changes.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace plovik {

class SharedFileLock {
 public:
  // Opens, creating it when missing, the lock file at path: never through a link, never a pipe or a
  // device; another user's only for reading (its marks can then be held and asked about, its write lock
  // cannot be taken). Nothing, with the reason in why, when it cannot.
  static std::optional<SharedFileLock> open(const std::string& path, std::string& why);

  SharedFileLock(SharedFileLock&& other) noexcept;
  SharedFileLock& operator=(SharedFileLock&& other) noexcept;
  SharedFileLock(const SharedFileLock&) = delete;
  SharedFileLock& operator=(const SharedFileLock&) = delete;
  // Closing drops every lock this object holds.
  ~SharedFileLock();

  // Waits for the write lock. False, with errno, when it cannot be taken.
  bool lockWrite();
  void unlockWrite();
  // Takes a read lock on byte (above 0), held until this object closes.
  bool holdMark(std::uint64_t byte);
  // Whether another open lock file (in this process or another) holds a lock on byte; a lock that cannot
  // be asked about counts as held.
  bool markHeldElsewhere(std::uint64_t byte) const;

 private:
  explicit SharedFileLock(int fd) : fd_(fd) {}
  int fd_ = -1;
};

// The write lock of a lock file, held while this lives. Where it cannot be had (the lock file cannot be
// opened, a network share without a lock service, another user's lock file) the shared file is written
// without it, as before there was one, and the log says so, naming the file as what.
class SharedFileWriteLock {
 public:
  SharedFileWriteLock(SharedFileLock& lock, std::string_view what);
  // Opens the lock file at lockPath for this hold alone.
  SharedFileWriteLock(const std::string& lockPath, std::string_view what);
  ~SharedFileWriteLock();
  SharedFileWriteLock(const SharedFileWriteLock&) = delete;
  SharedFileWriteLock& operator=(const SharedFileWriteLock&) = delete;

  bool held() const { return held_; }

 private:
  void take(std::string_view what);

  std::optional<SharedFileLock> own_;
  SharedFileLock* lock_ = nullptr;
  bool held_ = false;
};

}  // namespace plovik
