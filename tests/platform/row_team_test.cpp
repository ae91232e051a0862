#include "platform/RowTeam.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace plovik {
namespace {

using Clock = std::chrono::steady_clock;

// Waits until `seats` distinct seats have run a chunk, or ten seconds have passed (a team that never
// comes fails the test instead of hanging it).
class SeatsMet {
 public:
  void arriveAndWait(int seat, int seats) {
    std::unique_lock lock(mutex_);
    seen_.insert(seat);
    threads_.insert(std::this_thread::get_id());
    met_.notify_all();
    met_.wait_until(lock, Clock::now() + std::chrono::seconds(10),
                    [&] { return int(seen_.size()) >= seats; });
  }
  std::set<int> seats() {
    std::lock_guard lock(mutex_);
    return seen_;
  }
  std::size_t threads() {
    std::lock_guard lock(mutex_);
    return threads_.size();
  }

 private:
  std::mutex mutex_;
  std::condition_variable met_;
  std::set<int> seen_;
  std::set<std::thread::id> threads_;
};

// Every item once, in ranges of the chunk's size (the last may be shorter) starting at its multiples.
TEST(RowTeam, CoversEveryItemOnceInChunks) {
  for (int count : {0, 1, 5, 100, 1003})
    for (int chunk : {1, 4, 7})
      for (int threads : {1, 3, 8}) {
        std::vector<std::atomic<int>> runs(static_cast<std::size_t>(count));
        std::atomic<bool> wellCut{true};
        shareRows(
            count, chunk,
            [&](int begin, int end, int) {
              if (begin % chunk != 0 || end <= begin || end - begin > chunk ||
                  (end - begin < chunk && end != count))
                wellCut = false;
              for (int i = begin; i < end; ++i) runs[std::size_t(i)]++;
            },
            threads);
        EXPECT_TRUE(wellCut.load()) << count << " " << chunk << " " << threads;
        for (const auto& r : runs) ASSERT_EQ(r.load(), 1) << count << " " << chunk << " " << threads;
      }
}

// The full team (as the test programs set it) brings in every thread the loop may use, each on a seat
// of its own below the thread count: the four first chunks wait for one another.
TEST(RowTeam, TheFullTeamRunsEveryThreadOnASeatOfItsOwn) {
  for (int threads : {2, 4}) {
    SeatsMet met;
    std::vector<std::atomic<bool>> busy(static_cast<std::size_t>(threads));
    std::atomic<bool> shared{false}, outside{false};
    takeRowTeamPeak();
    shareRows(
        threads * 8, 1,
        [&](int begin, int, int seat) {
          if (seat < 0 || seat >= threads) {
            outside = true;
            return;
          }
          if (busy[std::size_t(seat)].exchange(true)) shared = true;
          if (begin < threads) met.arriveAndWait(seat, threads);
          busy[std::size_t(seat)] = false;
        },
        threads);
    EXPECT_FALSE(outside.load()) << threads;
    EXPECT_FALSE(shared.load()) << threads;
    EXPECT_EQ(int(met.seats().size()), threads);
    EXPECT_EQ(int(met.threads()), threads);
    EXPECT_EQ(takeRowTeamPeak(), threads);
  }
}

// The thread count set for the process is what a loop naming none uses; 0 is every processor.
TEST(RowTeam, SetThreadCountIsTheDefaultOfEveryLoop) {
  const int before = rowThreads();
  setRowThreads(3);
  EXPECT_EQ(rowThreads(), 3);
  SeatsMet met;
  takeRowTeamPeak();
  shareRows(24, 1, [&](int begin, int, int seat) {
    if (begin < 3) met.arriveAndWait(seat, 3);
  });
  EXPECT_EQ(met.seats(), (std::set<int>{0, 1, 2}));
  EXPECT_EQ(takeRowTeamPeak(), 3);
  setRowThreads(0);
  EXPECT_EQ(rowThreads(), processorCount());
  setRowThreads(before);
}

// Threads that run loops at once share the team, and a loop inside a loop's chunk runs too: every
// item of every loop once.
TEST(RowTeam, LoopsAtOnceAndWithinLoopsEachRunEveryItemOnce) {
  constexpr int kCallers = 4, kItems = 300, kInner = 50;
  std::vector<std::vector<std::atomic<int>>> runs(kCallers);
  std::vector<std::vector<std::atomic<int>>> innerRuns(kCallers);
  for (int c = 0; c < kCallers; ++c) {
    runs[std::size_t(c)] = std::vector<std::atomic<int>>(kItems);
    innerRuns[std::size_t(c)] = std::vector<std::atomic<int>>(kInner);
  }
  std::vector<std::thread> callers;
  for (int c = 0; c < kCallers; ++c)
    callers.emplace_back([&, c] {
      auto& mine = runs[std::size_t(c)];
      shareRows(
          kItems, 3,
          [&](int begin, int end, int) {
            for (int i = begin; i < end; ++i) mine[std::size_t(i)]++;
            if (begin == 0)
              shareRows(
                  kInner, 1, [&](int inner, int, int) { innerRuns[std::size_t(c)][std::size_t(inner)]++; },
                  8);
          },
          8);
    });
  for (std::thread& caller : callers) caller.join();
  for (int c = 0; c < kCallers; ++c) {
    for (const auto& r : runs[std::size_t(c)]) ASSERT_EQ(r.load(), 1) << c;
    for (const auto& r : innerRuns[std::size_t(c)]) ASSERT_EQ(r.load(), 1) << c;
  }
}

}  // namespace
}  // namespace plovik
