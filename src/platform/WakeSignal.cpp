#include "platform/WakeSignal.h"

namespace plovik {

void WaitClock::waitFor(std::unique_lock<std::mutex>& lock, std::condition_variable& wake,
                        std::chrono::microseconds longest, const std::function<bool()>& done) {
  wake.wait_for(lock, longest, done);
}

WaitClock& steadyWaitClock() {
  static WaitClock clock;
  return clock;
}

void WakeSignal::notify() {
  // Taking the lock orders this call after a waiter's check of its condition, or before it.
  { std::lock_guard lock(mutex_); }
  wake_.notify_all();
}

void WakeSignal::waitFor(std::chrono::microseconds longest, const std::function<bool()>& done,
                         WaitClock& clock) {
  std::unique_lock lock(mutex_);
  clock.waitFor(lock, wake_, longest, done);
}

}  // namespace plovik
