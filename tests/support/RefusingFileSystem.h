#pragma once
// What a network or FUSE home refuses when a file is installed or set aside without replacing one:
// the rename that never replaces, hard links, and (in the worst case) creating the file at all; and a
// process killed in the middle of a copy.
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <vector>

#include "platform/WholeFile.h"

namespace plovik::test {

inline int refuseRename(const char*, const char*) {
  errno = EINVAL;
  return -1;
}
inline int refuseLink(const char*, const char*) {
  errno = EPERM;
  return -1;
}
inline int refuseCreate(const char*, mode_t) {
  errno = EACCES;
  return -1;
}
// Writes half of what a copy hands it, then the process is killed.
inline ssize_t writeHalfThenDie(int fd, const void* bytes, size_t count) {
  [[maybe_unused]] const ssize_t half = ::write(fd, bytes, count / 2);
  ::kill(::getpid(), SIGKILL);
  return -1;
}

// What a home may refuse, from the least to everything, and whether a file can be made at all then.
struct Refusal {
  const char* refused;
  FileInstallCalls calls;
  bool fileCanBeMade;
};
inline std::vector<Refusal> refusals() {
  const FileInstallCalls real = fileInstallCalls();
  return {
      {"the rename (EINVAL)", {refuseRename, real.link, real.create}, true},
      {"the rename and hard links", {refuseRename, refuseLink, real.create}, true},
      {"every way of making the name", {refuseRename, refuseLink, refuseCreate}, false},
  };
}

// The install calls of this process while it lives; the real ones again afterwards.
class RefusingFileSystem {
 public:
  explicit RefusingFileSystem(const FileInstallCalls& calls) : real_(fileInstallCalls()) {
    setFileInstallCalls(calls);
  }
  ~RefusingFileSystem() { setFileInstallCalls(real_); }
  RefusingFileSystem(const RefusingFileSystem&) = delete;
  RefusingFileSystem& operator=(const RefusingFileSystem&) = delete;

 private:
  FileInstallCalls real_;
};

// Runs work in a child process whose install calls are calls; answers whether the child was killed
// (by writeHalfThenDie) rather than finishing.
inline bool killedWhile(const FileInstallCalls& calls, const std::function<void()>& work) {
  const pid_t child = ::fork();
  if (child == 0) {
    setFileInstallCalls(calls);
    work();
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

}  // namespace plovik::test
