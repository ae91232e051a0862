#pragma once
// What a save killed half way leaves: its temporary file beside the file it was replacing.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>

#include "platform/WholeFile.h"

namespace plovik::test {

// Starts a save of path in a child process that is killed before it finishes; answers the temporary
// file it left, or an empty path when it left none.
inline std::filesystem::path leaveKilledSave(const std::filesystem::path& path) {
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
    if (!before.count(entry.path())) return entry.path();
  return {};
}

}  // namespace plovik::test
