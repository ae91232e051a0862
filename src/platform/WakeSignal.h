#pragma once
// A wait that other threads can end early, measured by a clock that tests can replace.
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

namespace plovik {

// The time a wait is measured by: the steady clock. A test's clock stands still until it is advanced.
class WaitClock {
 public:
  virtual ~WaitClock() = default;
  // Blocks on wake, with lock held, until done() holds or longest has passed since the call.
  virtual void waitFor(std::unique_lock<std::mutex>& lock, std::condition_variable& wake,
                       std::chrono::microseconds longest, const std::function<bool()>& done);
};

// The steady clock, shared.
WaitClock& steadyWaitClock();

class WakeSignal {
 public:
  // Makes a wait under way check its condition again.
  void notify();
  // Returns when done() holds or longest has passed on clock; done() is checked under the signal's
  // lock, so a change made before notify() is never missed.
  void waitFor(std::chrono::microseconds longest, const std::function<bool()>& done,
               WaitClock& clock = steadyWaitClock());

 private:
  std::mutex mutex_;
  std::condition_variable wake_;
};

}  // namespace plovik
