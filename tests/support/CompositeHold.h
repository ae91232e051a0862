#pragma once
// Holds a full-resolution composite in the middle of its rows: the row thread that next asks for a
// redraw of the rows written, once armed, waits there until the test lets it go, while the other row
// threads go on writing rows. Its flags are relaxed on purpose: holding orders nothing, so the race
// detector sees what the test's thread does meanwhile as unordered with the pass, as a user's clicks
// are.
#include <atomic>
#include <chrono>
#include <climits>
#include <thread>

namespace plovik::test {

class CompositeHold {
 public:
  // The next redraw of written rows holds.
  void arm() { armed_.store(true, std::memory_order_relaxed); }
  // From the row thread asking for the redraw.
  void holdIfArmed() {
    if (!armed_.exchange(false, std::memory_order_relaxed)) return;
    const int hold = held_.fetch_add(1, std::memory_order_relaxed) + 1;
    while (released_.load(std::memory_order_relaxed) < hold) std::this_thread::yield();
  }
  // Waits until a row thread holds that was not yet released; false after a generous bound (no
  // composite came).
  bool waitUntilHeld() const {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (held_.load(std::memory_order_relaxed) == released_.load(std::memory_order_relaxed)) {
      if (std::chrono::steady_clock::now() > giveUp) return false;
      std::this_thread::yield();
    }
    return true;
  }
  void release() { released_.store(held_.load(std::memory_order_relaxed), std::memory_order_relaxed); }
  // Every hold, now and later, passes: before the worker is stopped.
  void releaseAll() {
    armed_.store(false, std::memory_order_relaxed);
    released_.store(INT_MAX, std::memory_order_relaxed);
  }
  // How many composites were held.
  int holds() const { return held_.load(std::memory_order_relaxed); }

 private:
  std::atomic<bool> armed_{false};
  std::atomic<int> held_{0}, released_{0};
};

// Releases every hold when it goes: a test that fails while a composite is held still lets the
// worker stop. Made after the worker, so that it goes first.
class HoldsReleased {
 public:
  explicit HoldsReleased(CompositeHold& hold) : hold_(hold) {}
  ~HoldsReleased() { hold_.releaseAll(); }
  HoldsReleased(const HoldsReleased&) = delete;
  HoldsReleased& operator=(const HoldsReleased&) = delete;

 private:
  CompositeHold& hold_;
};

}  // namespace plovik::test
