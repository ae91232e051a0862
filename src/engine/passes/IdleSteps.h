#pragma once
// The work the worker does when no pass is pending, before it waits. One object, owned by the
// application delegate, holds every step; each workflow registers its own. Steps run in the order of
// their kind, whatever the order they were registered in (steps of one kind in registration order),
// and the event browser's only while the batch/event tab shows. A step that finds work loads its next
// item and calls StartUpdate, which also ends the worker's wait. A step runs for as long as the worker
// does, whatever the main thread did meanwhile: it does nothing when its workflow has nothing valid to
// do (no run, an empty or changed list, an index outside it), and it reads what the main thread writes
// under the settings lock that the writes take.
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

namespace plovik {

class SystemInfo;

class IdleSteps {
 public:
  enum class Kind {
    BackgroundGallery,  // the background gallery's next image
    AdjustmentGallery,  // the adjustment gallery's next variant
    Batch,              // the batch's next job
    EventBrowser,       // the event shot browser's rescan, on the main thread, waited for
  };
  using Step = std::function<void(SystemInfo&)>;

  // Registers a step for good: what it refers to must outlive the worker's use of this object.
  // Any thread.
  void add(Kind kind, Step step);
  // Runs the steps in order; the worker's idle cycle calls it.
  void run(SystemInfo& composition);

 private:
  std::mutex mutex_;
  std::vector<std::pair<Kind, Step>> steps_;  // ordered by kind
};

}  // namespace plovik
