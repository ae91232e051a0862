#pragma once
// Child processes for tests, started with posix_spawn, not QProcess: QProcess's child runs in this
// process's memory until it executes, and there the race detector's interceptors leave this process's
// bookkeeping wrong (its locks then go unseen, and every later thread is refused).
#include <sys/types.h>

#include <string>
#include <vector>

namespace plovik::test {

// Starts program (looked up on the PATH) with arguments, in this process's environment with the
// variables of environment ("NAME=value") added; its standard input, output and error are the given
// descriptors (-1: /dev/null). The child's process id, or -1.
pid_t spawnProcess(const std::string& program, const std::vector<std::string>& arguments, int input,
                   int output, int errors, const std::vector<std::string>& environment = {});

// The child's exit code once it has ended, waiting at most a generous while; -1 if it had to be killed
// or ended by a signal.
int waitForExit(pid_t pid);

}  // namespace plovik::test
