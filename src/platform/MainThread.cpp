#include "platform/MainThread.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QMetaObject>
#include <QSocketNotifier>
#include <QThread>
#include <QtGlobal>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>

namespace plovik {

namespace {
std::atomic<bool> quitting{false};

// The blocks posted to the main thread wait here, under a mutex of our own, and each post wakes the
// main thread through an event counter (eventfd) its socket notifier watches; the main thread then runs
// the blocks oldest first. Neither the block nor any event travels through Qt's event queue: the posting
// thread touches no memory of Qt's, since Qt's queue is locked in ways a race detector cannot see, and
// the order of posts is kept.
class MainThreadCalls : public QObject {
  Q_OBJECT

 public:
  MainThreadCalls() : wake_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
    if (wake_ < 0) {
      qWarning("postToMain: no event counter (%s); blocks go through Qt's event queue", std::strerror(errno));
      return;
    }
    auto* notifier = new QSocketNotifier(wake_, QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, &MainThreadCalls::runPosted);
  }

  void push(std::function<void()> fn) {
    std::lock_guard lock(mutex_);
    calls_.push_back(std::move(fn));
    if (wake_ < 0) {
      QMetaObject::invokeMethod(this, "runPosted", Qt::QueuedConnection);
      return;
    }
    wake();
  }

  // Runs every block posted so far, one at a time: a block that runs a nested event loop (an alert)
  // lets the later ones run inside it, in order, as a queued event would.
  Q_INVOKABLE void runPosted() {
    std::uint64_t woken = 0;
    if (wake_ >= 0 && read(wake_, &woken, sizeof woken) < 0 && errno != EAGAIN)
      qWarning("postToMain: the event counter could not be read");
    for (;;) {
      std::function<void()> fn;
      bool othersWait = false;
      {
        std::lock_guard lock(mutex_);
        if (calls_.empty()) return;
        fn = std::move(calls_.front());
        calls_.pop_front();
        othersWait = !calls_.empty();
      }
      // The counter was drained above: should this block open a nested loop, that loop is woken for
      // the blocks behind it. Without the counter each post queued a call of its own.
      if (othersWait && wake_ >= 0) wake();
      fn();
    }
  }

 private:
  void wake() {
    const std::uint64_t one = 1;
    if (write(wake_, &one, sizeof one) != sizeof one) qWarning("postToMain: the main thread was not woken");
  }

  const int wake_;
  std::mutex mutex_;
  std::deque<std::function<void()>> calls_;
};

// Made on the main thread when the application object is, so that no other thread ever made it.
// Never deleted: blocks may still be posted while static objects are destroyed.
std::atomic<MainThreadCalls*> calls{nullptr};
void makeMainThreadCalls() {
  if (calls.load(std::memory_order_acquire) == nullptr)
    calls.store(new MainThreadCalls, std::memory_order_release);
}
Q_COREAPP_STARTUP_FUNCTION(makeMainThreadCalls)
}  // namespace

bool isMainThread() {
  QCoreApplication* app = QCoreApplication::instance();
  return app != nullptr && QThread::currentThread() == app->thread();
}

void setQuitting() { quitting.store(true); }
bool isQuitting() { return quitting.load(); }

void postToMain(std::function<void()> fn) {
  if (isMainThread()) {
    fn();
    return;
  }
  QCoreApplication* app = QCoreApplication::instance();
  if (app == nullptr) {
    qWarning("postToMain: no application object; the call is dropped");
    return;
  }
  if (MainThreadCalls* queue = calls.load(std::memory_order_acquire)) queue->push(std::move(fn));
}

bool postToMainAndWait(std::function<void()> fn) {
  if (isMainThread()) {
    fn();
    return true;
  }
  if (QCoreApplication::instance() == nullptr || isQuitting()) return false;

  // Shared so that a waiter that gave up leaves valid state behind for the block that runs late.
  struct Done {
    std::mutex mutex;
    std::condition_variable cv;
    bool done = false;
  };
  auto state = std::make_shared<Done>();
  postToMain([state, fn = std::move(fn)] {
    fn();
    std::lock_guard lock(state->mutex);
    state->done = true;
    state->cv.notify_all();
  });
  std::unique_lock lock(state->mutex);
  while (!state->done) {
    if (isQuitting()) return false;
    state->cv.wait_for(lock, std::chrono::milliseconds(20));
  }
  return true;
}

struct PostGuard::State {
  // Recursive: a block may post through its own guard, which runs at once on the main thread.
  std::recursive_mutex mutex;
  bool open = true;
};

PostGuard::PostGuard() : state_(std::make_shared<State>()) {}

void PostGuard::post(std::function<void()> fn) const {
  postToMain([state = state_, fn = std::move(fn)] {
    std::lock_guard lock(state->mutex);
    if (state->open) fn();
  });
}

void PostGuard::close() {
  std::lock_guard lock(state_->mutex);
  state_->open = false;
}

}  // namespace plovik

#include "MainThread.moc"
