#include <gtest/gtest.h>

#include <condition_variable>
#include <fstream>
#include <mutex>
#include <thread>

#include "support/TempHome.h"
#include "workflows/folders/SettleWait.h"

namespace plovik {
namespace {

// The clock of the waits below stands this long after the file's last modification.
FileClockNow sinceModified(const std::string& path, std::chrono::milliseconds age) {
  return [path, age] { return std::filesystem::last_write_time(path) + age; };
}

// A copy in progress: another thread appends a chunk during each of the first three pauses of the
// wait, each time just before the clock is read. The wait must outlast the growth and return only
// after a pause in which nothing changed.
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
  }, sinceModified(path, std::chrono::milliseconds(10)));
  {
    std::lock_guard lock(mutex);
    done = true;
  }
  changed.notify_all();
  copier.join();

  EXPECT_EQ(pauses, 4);
  EXPECT_EQ(size, 310u);
}

// A file whose last change lies a second or more in the past is a finished copy: it is taken without
// a pause. A younger one is watched for one pause at least.
TEST(SettleWait, AFileUnchangedForASecondIsTakenAtOnce) {
  test::TempHome home;
  const std::string path = (home.root() / "copied.jpg").string();
  std::ofstream(path, std::ios::binary) << std::string(42, 'x');
  const struct {
    std::chrono::milliseconds age;
    int pauses;
  } cases[] = {{std::chrono::hours(5), 0}, {std::chrono::milliseconds(1000), 0},
               {std::chrono::milliseconds(999), 1}, {std::chrono::milliseconds(0), 1}};
  for (const auto& c : cases) {
    int pauses = 0;
    EXPECT_EQ(waitUntilFileSettles(path, [&] { ++pauses; }, sinceModified(path, c.age)), 42u);
    EXPECT_EQ(pauses, c.pauses) << c.age.count() << " ms after the last change";
  }
}

TEST(SettleWait, AFileThatCannotBeReadCountsAsSettled) {
  int pauses = 0;
  EXPECT_EQ(waitUntilFileSettles("/nonexistent/photo.jpg", [&] { ++pauses; }), 0u);
  EXPECT_EQ(pauses, 1);
}

}  // namespace
}  // namespace plovik
