#pragma once
// The one way Plovik reads a file from a folder others may write (photo, output, hot and gallery
// folders): the history, the results record, the failed-deliveries record, job files, saved layouts,
// and every photo, raw file and project it decodes.
//
// Whatever stands at the name is never followed or waited on: a symbolic link is refused rather than
// read through (a link to a private file would copy its bytes into a shared folder), a named pipe or a
// device is refused without blocking the reading thread, and only a regular file of at most maxBytes
// is read, so a planted link to /dev/zero or a huge file never fills memory. The check is made on the
// open descriptor, and the file is read from that descriptor: nothing swapped in at the name after the
// check is ever read.
#include <cstddef>
#include <cstdint>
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

// A file opened as readGuardedFile opens it and found to be a regular file on its descriptor, for the
// readers that take the bytes themselves (image decoders, a streamed copy). Reads from fd() block as
// for any regular file. The descriptor closes when this goes.
class CheckedFile {
 public:
  CheckedFile() = default;
  ~CheckedFile();
  CheckedFile(CheckedFile&& other) noexcept;
  CheckedFile& operator=(CheckedFile&& other) noexcept;

  bool ok() const { return fd_ >= 0; }
  // Read when ok(); otherwise why not (never TooLarge: the open sets no cap).
  GuardedRead::Status status() const { return status_; }
  // Nothing stands at the name.
  bool missing() const { return status_ == GuardedRead::Status::Missing; }
  // Why the file was not opened, naming it, for an alert or the log; empty when it was.
  const std::string& message() const { return message_; }
  int fd() const { return fd_; }
  // The size the descriptor had when it was checked.
  std::uint64_t size() const { return size_; }
  // A name that opens this very file again, whatever stands at its own name by now, for a library
  // that reads only by name.
  std::string descriptorPath() const;

 private:
  friend CheckedFile openCheckedFile(const std::string& path, LinkAtName link);
  GuardedRead::Status status_ = GuardedRead::Status::Failed;
  std::string message_;
  int fd_ = -1;
  std::uint64_t size_ = 0;
};

CheckedFile openCheckedFile(const std::string& path, LinkAtName link = LinkAtName::Refuse);

}  // namespace plovik
