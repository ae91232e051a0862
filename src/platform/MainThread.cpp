#include "platform/MainThread.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>
#include <QtGlobal>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>

namespace plovik {

namespace {
std::atomic<bool> quitting{false};

// The blocks posted to the main thread wait here, under a mutex of our own, and each post asks the
// main thread by name to run the oldest one. The block thus never travels inside Qt's event queue,
// whose locking a race detector cannot see, and the order of posts is kept. The asking happens under
// the same mutex, so the event Qt makes for it on the posting thread is seen to come before the run
// that takes the mutex on the main thread, and before Qt deletes that event there.
class MainThreadCalls : public QObject {
  Q_OBJECT

 public:
  void push(std::function<void()> fn) {
    std::lock_guard lock(mutex_);
    calls_.push_back(std::move(fn));
    QMetaObject::invokeMethod(this, "runOldest", Qt::QueuedConnection);
  }

  Q_INVOKABLE void runOldest() {
    std::function<void()> fn;
    {
      std::lock_guard lock(mutex_);
      if (calls_.empty()) return;
      fn = std::move(calls_.front());
      calls_.pop_front();
    }
    fn();
  }

 private:
  std::mutex mutex_;
  std::deque<std::function<void()>> calls_;
};

// Made on the main thread when the application object is, so that no other thread ever made it.
// Never deleted: blocks may still be posted while static objects are destroyed.
std::atomic<MainThreadCalls*> calls{nullptr};
void makeMainThreadCalls() {
  if (calls.load(std::memory_order_acquire) == nullptr) calls.store(new MainThreadCalls, std::memory_order_release);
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
