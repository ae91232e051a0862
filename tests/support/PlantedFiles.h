#pragma once
// What others can plant where a reader expects a photo or a record (a named pipe, a device, a link,
// a pipe swapped in after a listing), and a watchdog that keeps a reader waiting on a pipe from
// hanging its test.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace plovik::test {

inline bool plantPipe(const std::filesystem::path& path) { return ::mkfifo(path.c_str(), 0600) == 0; }

// A character device reading as /dev/null does; false where this user may not make device nodes.
inline bool plantDevice(const std::filesystem::path& path) {
  return ::mknod(path.c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0;
}

// Replaces what stands at path (a regular file a listing saw) by a named pipe, in one rename.
inline bool swapInPipe(const std::filesystem::path& path) {
  const std::filesystem::path pipe = path.string() + ".pipe";
  return plantPipe(pipe) && ::rename(pipe.c_str(), path.c_str()) == 0;
}

// Runs read on this thread and answers whether it returned by itself. Should it still run after
// limit, the watchdog opens each of pipes for writing and closes it again, over and over until read
// returns: a reader blocked on one of them goes on to its end and the test ends, failing. The limit
// only bounds a hang; it measures nothing.
inline bool returnsWithoutRelease(const std::vector<std::filesystem::path>& pipes,
                                  const std::function<void()>& read,
                                  std::chrono::milliseconds limit = std::chrono::seconds(10)) {
  std::mutex mutex;
  std::condition_variable changed;
  bool done = false, released = false;
  std::thread watchdog([&] {
    std::unique_lock lock(mutex);
    if (changed.wait_for(lock, limit, [&] { return done; })) return;
    released = true;
    while (!done) {
      lock.unlock();
      for (const std::filesystem::path& pipe : pipes) {
        const int fd = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) ::close(fd);
      }
      lock.lock();
      changed.wait_for(lock, std::chrono::milliseconds(20), [&] { return done; });
    }
  });
  read();
  {
    std::lock_guard lock(mutex);
    done = true;
  }
  changed.notify_all();
  watchdog.join();
  return !released;
}

}  // namespace plovik::test
