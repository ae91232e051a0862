#pragma once
// The one way Plovik reads a file from a folder others may write (photo, output, hot and gallery
// folders): the history, the results record, the failed-deliveries record, job files, saved layouts.
//
// Whatever stands at the name is never followed or waited on: a symbolic link is refused rather than
// read through (a link to a private file would copy its bytes into a shared folder), a named pipe or a
// device is refused without blocking the reading thread, and only a regular file of at most maxBytes
// is read, so a planted link to /dev/zero or a huge file never fills memory.
#include <cstddef>
#include <string>

namespace plovik {

// Large enough for every record Plovik keeps beside photos; a file over it is not one of ours.
inline constexpr std::size_t kGuardedReadDefaultCap = 64u << 20;

struct GuardedRead {
  enum class Status { Read, Missing, NotRegularFile, TooLarge, Failed };
  Status status = Status::Failed;
  std::string bytes;
  // Why the file was not read, for an alert or the log; empty when it was.
  std::string message;

  bool ok() const { return status == Status::Read; }
  // Nothing stands at the name: the usual first run, not an error to report.
  bool missing() const { return status == Status::Missing; }
};

// Whether a link standing at the name itself is followed: only for a file the user named (a project
// opened from a panel or the command line, the default project), never for one found in a folder
// others write.
enum class LinkAtName { Refuse, Follow };

GuardedRead readGuardedFile(const std::string& path, std::size_t maxBytes = kGuardedReadDefaultCap,
                            LinkAtName link = LinkAtName::Refuse);

}  // namespace plovik
