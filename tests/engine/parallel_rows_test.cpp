#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "engine/ParallelRows.h"

namespace plovik {
namespace {

TEST(ParallelRows, RunsEveryRowOnceAtAnyThreadCount) {
  for (int threads : {1, 3, 8}) {
    std::vector<std::atomic<int>> runs(1000);
    EXPECT_TRUE(parallel_rows(
        1000, [&](int y) { runs[std::size_t(y)]++; }, {}, threads));
    for (const auto& r : runs) ASSERT_EQ(r.load(), 1) << threads;
  }
}

// Records, for each row, whether the stop test its thread made just before it answered false; a test
// lets one row start at most.
class StopRecorder {
 public:
  explicit StopRecorder(int rows) : clearedByOwnTest_(std::size_t(rows)), started_(std::size_t(rows)) {}

  bool stop() {
    const bool requested = requested_.load();
    pendingClearance() = !requested;
    return requested;
  }
  void row(int y, int requestAtRow) {
    clearedByOwnTest_[std::size_t(y)] = pendingClearance();
    pendingClearance() = false;
    started_[std::size_t(y)] = true;
    if (y == requestAtRow) requested_ = true;
  }

  bool started(int y) const { return started_[std::size_t(y)]; }
  bool clearedByOwnTest(int y) const { return clearedByOwnTest_[std::size_t(y)]; }

 private:
  static bool& pendingClearance() {
    thread_local bool cleared = false;
    return cleared;
  }
  std::atomic<bool> requested_{false};
  std::vector<char> clearedByOwnTest_;
  std::vector<char> started_;
};

TEST(ParallelRows, OneThreadStopsRightAfterTheRowThatRaisedTheRequest) {
  StopRecorder r(200);
  EXPECT_FALSE(parallel_rows(
      200, [&](int y) { r.row(y, 57); }, [&] { return r.stop(); }, 1));
  for (int y = 0; y < 200; ++y) EXPECT_EQ(r.started(y), y <= 57) << y;
}

TEST(ParallelRows, EveryRowStartsOnlyAfterItsOwnTestAnsweredNo) {
  for (int threads : {2, 8}) {
    StopRecorder r(4000);
    EXPECT_FALSE(parallel_rows(
        4000, [&](int y) { r.row(y, 100); }, [&] { return r.stop(); }, threads));
    int started = 0;
    for (int y = 0; y < 4000; ++y) {
      if (!r.started(y)) continue;
      ++started;
      ASSERT_TRUE(r.clearedByOwnTest(y)) << "row " << y << " started without a stop test of its own";
    }
    EXPECT_LT(started, 4000);
  }
}

}  // namespace
}  // namespace plovik
