#include <gtest/gtest.h>

#include <condition_variable>
#include <fstream>
#include <mutex>
#include <thread>

#include "support/TempHome.h"
#include "workflows/SettleWait.h"

namespace plovik {
namespace {

// A copy in progress: another thread appends a chunk during each of the first three pauses of the
// wait. The wait must outlast the growth and return only after a pause in which nothing changed.
TEST(SettleWait, WaitsUntilAFileGrownByAnotherThreadStopsGrowing) {
  test::TempHome home;
  const std::string path = (home.root() / "arriving.jpg").string();
  std::ofstream(path, std::ios::binary) << std::string(10, 'x');

  std::mutex mutex;
  std::condition_variable changed;
  int requested = 0, written = 0;
  bool done = false;
  std::thread copier([&] {
    std::unique_lock lock(mutex);
    while (true) {
      changed.wait(lock, [&] { return requested > written || done; });
      if (requested == written) return;
      std::ofstream(path, std::ios::binary | std::ios::app) << std::string(100, 'y');
      ++written;
      changed.notify_all();
    }
  });

  int pauses = 0;
  const std::uintmax_t size = waitUntilFileSettles(path, [&] {
    std::unique_lock lock(mutex);
    if (++pauses > 3) return;
    ++requested;
    changed.notify_all();
    changed.wait(lock, [&] { return written == requested; });
  });
  {
    std::lock_guard lock(mutex);
    done = true;
  }
  changed.notify_all();
  copier.join();

  EXPECT_EQ(pauses, 4);
  EXPECT_EQ(size, 310u);
}

TEST(SettleWait, AFileThatCannotBeReadCountsAsSettled) {
  int pauses = 0;
  EXPECT_EQ(waitUntilFileSettles("/nonexistent/photo.jpg", [&] { ++pauses; }), 0u);
  EXPECT_EQ(pauses, 1);
}

}  // namespace
}  // namespace plovik
