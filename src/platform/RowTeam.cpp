#include "platform/RowTeam.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace plovik {

namespace {

using Clock = std::chrono::steady_clock;

// Far more than any machine this runs on; a mistaken count cannot start thousands of threads.
constexpr int kMostThreads = 256;

std::atomic<int> rowThreadsSet{0};
std::atomic<bool> fullTeam{false};
thread_local int teamPeak = 0;

// One loop: its rows are claimed through next; the team's mutex guards the rest.
struct Loop {
  Loop(const std::function<void(int, int, int)>& loopBody, int rows, int rowChunk)
      : body(loopBody), count(rows), chunk(rowChunk) {}
  const std::function<void(int, int, int)>& body;
  const int count, chunk;
  std::atomic<int> next{0};
  int openSeats = 0;  // helpers asked for and not yet arrived
  int nextSeat = 1;   // seat 0 is the caller's
  int working = 0;    // helpers inside the loop
  std::condition_variable left;

  // Runs chunks until none is left, calling afterChunk with the rows of each after it.
  template <typename AfterChunk>
  void runChunks(int seat, AfterChunk&& afterChunk) {
    for (int begin; (begin = next.fetch_add(chunk, std::memory_order_relaxed)) < count;) {
      const int end = std::min(count, begin + chunk);
      body(begin, end, seat);
      afterChunk(end - begin);
    }
  }
};

class Team {
 public:
  // Asks for `helpers` more threads for loop, starting threads up to `team` threads in all.
  void ask(Loop& loop, int helpers, int team) {
    std::lock_guard lock(mutex_);
    if (closing_) return;
    while (int(threads_.size()) < team - 1) threads_.emplace_back([this] { help(); });
    if (loop.openSeats == 0) waiting_.push_back(&loop);
    loop.openSeats += helpers;
    for (int i = 0; i < helpers; ++i) wake_.notify_one();
  }

  // Closes the loop to helpers still to come and waits for those inside it to leave.
  void finish(Loop& loop) {
    std::unique_lock lock(mutex_);
    if (loop.openSeats > 0) {
      waiting_.erase(std::find(waiting_.begin(), waiting_.end(), &loop));
      loop.openSeats = 0;
    }
    loop.left.wait(lock, [&] { return loop.working == 0; });
  }

  void close() {
    {
      std::lock_guard lock(mutex_);
      closing_ = true;
    }
    wake_.notify_all();
    for (std::thread& thread : threads_) thread.join();
  }

 private:
  void help() {
    std::unique_lock lock(mutex_);
    for (;;) {
      wake_.wait(lock, [&] { return closing_ || !waiting_.empty(); });
      if (closing_) return;
      Loop& loop = *waiting_.front();
      const int seat = loop.nextSeat++;
      ++loop.working;
      if (--loop.openSeats == 0) waiting_.pop_front();
      lock.unlock();
      loop.runChunks(seat, [](int) {});
      lock.lock();
      // Notified under the lock: the caller cannot see the count reach 0 and end the loop before.
      if (--loop.working == 0) loop.left.notify_one();
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Loop*> waiting_;  // loops with open seats
  std::vector<std::thread> threads_;
  // Written and read under the mutex, and atomic all the same: the race detector loses track of the
  // locks a process held once it has started a child (the test mail server), and the exit's write
  // would then look unguarded.
  std::atomic<bool> closing_{false};
};

// Never destroyed, so a loop run during exit still finds it; its threads are joined when the
// process's statics go.
Team& team() {
  static Team* const shared = new Team;
  static const struct Closer {
    ~Closer() { shared->close(); }
  } closer;
  return *shared;
}

}  // namespace

int processorCount() {
  // Asked once: every loop that names no thread count reads it.
  static const int count = [] {
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
    return int(std::max(1u, std::thread::hardware_concurrency()));
  }();
  return count;
}

void setRowThreads(int threads) {
  rowThreadsSet.store(std::clamp(threads, 0, kMostThreads), std::memory_order_relaxed);
}

int rowThreads() {
  const int set = rowThreadsSet.load(std::memory_order_relaxed);
  return set > 0 ? set : std::min(processorCount(), kMostThreads);
}

void setFullRowTeam(bool full) { fullTeam.store(full, std::memory_order_relaxed); }

void shareRows(int count, int chunk, const std::function<void(int, int, int)>& body, int threads) {
  if (count <= 0) return;
  chunk = std::max(chunk, 1);
  const int most = std::clamp(threads > 0 ? threads : rowThreads(), 1, kMostThreads);
  Loop loop(body, count, chunk);
  int size = 1;
  if (most > 1 && count > chunk && fullTeam.load(std::memory_order_relaxed)) {
    team().ask(loop, most - 1, most);
    size = most;
  }
  // One clock reading a chunk, from the end of one to the end of the next: on cheap rows the clock is
  // a cost of its own. The slower of two chunks in a row is taken for a pause of the thread, not for
  // the rows' cost.
  Clock::time_point chunkEnd = Clock::now();
  double lastPace = 0;
  loop.runChunks(0, [&](int rows) {
    if (size == most) return;
    const Clock::time_point now = Clock::now();
    const double pace = std::chrono::duration<double>(now - chunkEnd).count() / rows;
    chunkEnd = now;
    const double quicker = std::min(pace, lastPace);
    lastPace = pace;
    const int left = count - std::min(count, loop.next.load(std::memory_order_relaxed));
    const double share = std::chrono::duration<double>(kMinThreadShare).count();
    const int wanted = std::clamp(int(quicker * left / share), 1, most);
    if (wanted <= size) return;
    team().ask(loop, wanted - size, most);
    size = wanted;
    // Asking took time of its own; the next chunk's pace starts after it.
    chunkEnd = Clock::now();
  });
  if (size > 1) team().finish(loop);
  teamPeak = std::max(teamPeak, size);
}

int takeRowTeamPeak() { return std::exchange(teamPeak, 0); }

}  // namespace plovik
