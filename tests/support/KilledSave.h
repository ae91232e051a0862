#pragma once
// What a save killed half way leaves: its temporary file beside the file it was replacing.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <set>
#include <string>

#include "platform/WholeFile.h"

namespace plovik::test {

// Sets the modification time of path (not following a link) seconds into the past.
inline void ageFile(const std::filesystem::path& path, std::time_t seconds) {
  const timespec times[2] = {{std::time(nullptr) - seconds, 0}, {std::time(nullptr) - seconds, 0}};
  ::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW);
}

// A temporary file as old as the sweeps take for left over: over a minute.
inline constexpr std::time_t kLeftoverAge = 120;

// Starts a save of path in a child process that is killed before it finishes; answers the temporary
// file it left, aged by age seconds, or an empty path when it left none.
inline std::filesystem::path leaveKilledSave(const std::filesystem::path& path, std::time_t age = kLeftoverAge) {
  namespace fs = std::filesystem;
  std::set<fs::path> before;
  for (const auto& entry : fs::directory_iterator(path.parent_path())) before.insert(entry.path());
  const pid_t child = ::fork();
  if (child == 0) {
    WholeFileWriter file;
    if (file.open(path.string())) file.write("half a file");
    ::kill(::getpid(), SIGKILL);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  for (const auto& entry : fs::directory_iterator(path.parent_path()))
    if (!before.count(entry.path())) {
      ageFile(entry.path(), age);
      return entry.path();
    }
  return {};
}

}  // namespace plovik::test
