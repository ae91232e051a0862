#pragma once
// The one way Plovik replaces a file: projects, settings, lists, histories, pages and images.
//
// The bytes go to a temporary file of this save's own beside the target (temporaryPathFor, created
// exclusively, so nothing planted at that name is ever opened), which is flushed to disk and
// renamed over the target only when everything was written. A reader sees the old file or the new one,
// whole, also while other processes save the same file; a crash or a full disk leaves the old file.
// The rename replaces whatever stands at the target's own name: a symbolic link there is replaced by
// the new file and what it pointed to stays untouched. The folder itself may be a link the user made.
//
// Re-saving keeps the permissions of the file it replaces (never wider than the mode asked for), and a
// save first removes the temporary files that earlier saves of the same target left when their
// process died.
//
// Temporary files are named "<target>.plovik~<identity>.<pid>.<n>": a mark no user writes, the identity
// of this host, boot and process namespace (16 hex digits), the process id and a number. A sweep
// removes only such names of this identity whose process is gone and which are over a minute old: a
// user's "list tmp.2023.12" stays, and so does a file that another station or a sandboxed instance is
// writing into a shared folder.
#include <sys/types.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <string_view>

namespace plovik {

class WholeFileWriter {
 public:
  WholeFileWriter() = default;
  // Abandons a save that was not committed: the temporary file goes, the target stays.
  ~WholeFileWriter();
  WholeFileWriter(const WholeFileWriter&) = delete;
  WholeFileWriter& operator=(const WholeFileWriter&) = delete;

  // Starts replacing target. mode gives the permissions of a new file (before the umask). Answers false
  // when the temporary file cannot be made; error() then says why.
  bool open(const std::string& target, mode_t mode = 0666);
  // The temporary file's descriptor for writers that need one (-1 when not open). Do not close it.
  int fd() const { return fd_; }
  bool write(std::string_view bytes);
  // Flushes, closes and renames the temporary file over the target. Answers whether the target now
  // holds the new content; on failure the temporary file is removed and the target stays as it was.
  bool commit();
  // As commit, but never over anything at the target's name: then the new content goes, the target
  // stays and error() says the file exists. Installed as moveWithoutReplacing installs a file.
  bool commitUnlessPresent();
  void abandon();

  const std::string& target() const { return target_; }
  const std::string& temporaryPath() const { return temporary_; }
  // The reason of the last failure, for the log.
  const std::string& error() const { return error_; }

 private:
  bool fail(int error);
  bool finish(bool replace);

  std::string target_, temporary_, error_;
  int fd_ = -1;
  bool failed_ = false;
};

// Replaces path with bytes through a WholeFileWriter; false, logging why, when it could not.
bool writeWholeFile(const std::string& path, std::string_view bytes, mode_t mode = 0666);

// A new name for a temporary file of this process beside target, in the form the sweeps know.
std::string temporaryPathFor(const std::string& target);

// Removes the temporary files of target (named by temporaryPathFor) of this host's processes that no
// longer run and that are over a minute old. Called by open.
void removeLeftoversOf(const std::string& target);
// The same for every file in folder and in its real subfolders two levels down (the thumbnails, and
// the results of the "folders" naming style): what saves of files never saved again left behind.
// Other names, however alike, stay.
void removeLeftoversIn(const std::string& folder);

// Moves the file at from to the name to, never replacing anything there (then EEXIST, and from stays);
// answers 0 or the error. The one way a file is set aside or installed beside the user's files:
// the rename that never replaces; where the file system refuses it (EINVAL on network and FUSE file
// systems), a hard link, then from is removed; where links are refused too, a copy under a temporary
// name of to (temporaryPathFor), written whole and synced, is linked into place or, without links,
// renamed over an empty file created exclusively at to. A kill at any moment leaves from whole and
// never a part of it at to: at most a temporary file the sweeps remove, or, between the last two
// calls, that empty file.
int moveWithoutReplacing(const std::string& from, const std::string& to);

// Where keepAside put a file, or why it could not.
struct KeptAside {
  std::string path;   // the file's new name; empty when it stays where it was
  std::string error;  // why it could not be moved
};
// Moves a file that cannot be trusted (a record, history or settings file that cannot be read) out of
// its name with moveWithoutReplacing, to the first free one of nameFor(1), nameFor(2), ...: a file
// kept aside earlier is never replaced.
KeptAside keepAside(const std::string& path, const std::function<std::string(int number)>& nameFor);
// keepAside to "<stem> (unreadable)<extension>", "<stem> (unreadable 2)<extension>", ... beside it.
KeptAside keepAside(const std::string& path);

// The calls that install a file without replacing one. Tests set them to act as a file system that
// refuses some (EINVAL for the rename on network and FUSE file systems, EPERM for hard links), or to
// end the process in the middle of a copy.
struct FileInstallCalls {
  using Rename = int (*)(const char* from, const char* to);
  using Link = int (*)(const char* from, const char* to);
  using Create = int (*)(const char* path, mode_t mode);
  using Write = ssize_t (*)(int fd, const void* bytes, size_t count);
  Rename rename;
  Link link;
  Create create;
  // The writes of a copy.
  Write write = ::write;
};
FileInstallCalls fileInstallCalls();
void setFileInstallCalls(const FileInstallCalls& calls);

}  // namespace plovik
