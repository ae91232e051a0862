#pragma once
// Running work on the main (user-interface) thread from any thread.
#include <functional>
#include <memory>

namespace plovik {

// Runs fn on the main thread after everything posted before it. Called on the main thread it runs at
// once. Without a Qt application object nothing can run there: the call is dropped with a warning.
void postToMain(std::function<void()> fn);

// Runs fn on the main thread and waits until it has run. Called on the main thread it runs at once.
// Returns false, without waiting further, when the application is quitting (fn may then never run).
bool postToMainAndWait(std::function<void()> fn);

bool isMainThread();

// Ties the blocks an object posts to the main thread to that object's lifetime. The object holds one
// as its last member, so that it is closed first when the object goes; a block still queued then, or
// posted later, never runs. Blocks run under the guard's lock: closing from another thread waits for
// a running block to finish. Objects that are QObjects use a QPointer or themselves as context instead.
class PostGuard {
 public:
  PostGuard();
  ~PostGuard() { close(); }
  PostGuard(const PostGuard&) = delete;
  PostGuard& operator=(const PostGuard&) = delete;

  // postToMain, for as long as the guard is open.
  void post(std::function<void()> fn) const;
  // After this no block of this guard runs.
  void close();

 private:
  struct State;
  std::shared_ptr<State> state_;
};

// Set once when the application starts to quit; every wait for the main thread gives up then.
void setQuitting();
bool isQuitting();

}  // namespace plovik
