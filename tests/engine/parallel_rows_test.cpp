#include "engine/ParallelRows.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "support/PacedRowTeam.h"

namespace plovik {
namespace {

using Clock = std::chrono::steady_clock;

void spinFor(Clock::duration time) {
  const Clock::time_point end = Clock::now() + time;
  while (Clock::now() < end) {
  }
}

// The rows of the two chunks from `first` on, by whose pace the calling thread sizes the team there,
// take twice a thread's least share each: the rows after them then look worth a team of any size.
void paceAsCostly(int y, int first = 0) {
  if (y >= first && y < first + 2 * kRowChunk) spinFor(2 * kMinThreadShare);
}

// The team sized by the rows' pace, as in the application.
class ParallelRows : public ::testing::Test {
  test::PacedRowTeam paced_;
};

class ThreadsSeen {
 public:
  void note() {
    std::lock_guard<std::mutex> lock(mutex_);
    ids_.insert(std::this_thread::get_id());
  }
  std::set<std::thread::id> ids() {
    std::lock_guard<std::mutex> lock(mutex_);
    return ids_;
  }

 private:
  std::mutex mutex_;
  std::set<std::thread::id> ids_;
};

TEST_F(ParallelRows, RunsEveryRowOnceAtAnyThreadCount) {
  for (int threads : {1, 3, 8}) {
    std::vector<std::atomic<int>> runs(1000);
    EXPECT_TRUE(parallel_rows(
        1000,
        [&](int y) {
          paceAsCostly(y);
          runs[std::size_t(y)]++;
        },
        {}, threads));
    for (const auto& r : runs) ASSERT_EQ(r.load(), 1) << threads;
  }
}

// Rows too cheap to pay for another thread run where the call was made, however many threads are
// allowed.
TEST_F(ParallelRows, CheapRowsRunOnTheCallingThread) {
  ThreadsSeen seen;
  std::atomic<int> next{0};
  std::atomic<bool> inOrder{true};
  EXPECT_TRUE(parallel_rows(
      500,
      [&](int y) {
        seen.note();
        if (next.fetch_add(1) != y) inOrder = false;
      },
      {}, 8));
  EXPECT_EQ(seen.ids(), std::set<std::thread::id>{std::this_thread::get_id()});
  EXPECT_EQ(next.load(), 500);
  EXPECT_TRUE(inOrder.load());
}

// Costly rows are shared out wherever they start, after rows that cost nothing (a reflection's rows
// above its axis): the rows after the two paced chunks wait until a second thread has run one.
TEST_F(ParallelRows, CostlyRowsAreSharedOverTheThreads) {
  for (int first : {0, 200}) {
    ThreadsSeen seen;
    std::atomic<int> runs{0};
    takeRowTeamPeak();
    EXPECT_TRUE(parallel_rows(
        first + 64,
        [&](int y) {
          paceAsCostly(y, first);
          seen.note();
          const Clock::time_point giveUp = Clock::now() + std::chrono::seconds(10);
          while (y >= first + 2 * kRowChunk && seen.ids().size() < 2 && Clock::now() < giveUp)
            std::this_thread::yield();
          runs++;
        },
        {}, 4));
    EXPECT_EQ(runs.load(), first + 64) << first;
    EXPECT_GE(seen.ids().size(), 2u) << first;
    EXPECT_LE(seen.ids().size(), 4u) << first;
    EXPECT_EQ(takeRowTeamPeak(), 4) << first;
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

TEST_F(ParallelRows, OneThreadStopsRightAfterTheRowThatRaisedTheRequest) {
  StopRecorder r(200);
  EXPECT_FALSE(parallel_rows(
      200, [&](int y) { r.row(y, 57); }, [&] { return r.stop(); }, 1));
  for (int y = 0; y < 200; ++y) EXPECT_EQ(r.started(y), y <= 57) << y;
}

TEST_F(ParallelRows, EveryRowStartsOnlyAfterItsOwnTestAnsweredNo) {
  for (int threads : {2, 8}) {
    StopRecorder r(4000);
    EXPECT_FALSE(parallel_rows(
        4000,
        [&](int y) {
          paceAsCostly(y);
          r.row(y, 100);
        },
        [&] { return r.stop(); }, threads));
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
