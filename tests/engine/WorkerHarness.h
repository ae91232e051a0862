#pragma once
// A worker driven with recording stubs: every request it makes of the windows, every stage and every
// idle step is logged as a word, and tests wait on the log instead of sleeping.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/passes/EngineOperations.h"
#include "engine/passes/IdleSteps.h"
#include "engine/passes/PassStages.h"
#include "engine/passes/RenderHost.h"
#include "engine/passes/RenderPasses.h"
#include "engine/passes/ViewInput.h"
#include "engine/passes/Worker.h"
#include "model/composition/SystemInfo.h"
#include "support/CompositeHold.h"

namespace plovik::test {

using Events = std::vector<std::string>;

class EventLog {
 public:
  void add(std::string event) {
    std::lock_guard lock(mutex_);
    events_.push_back(std::move(event));
    changed_.notify_all();
  }
  Events snapshot() {
    std::lock_guard lock(mutex_);
    return events_;
  }
  void clear() {
    std::lock_guard lock(mutex_);
    events_.clear();
  }
  // Waits until done(events) holds; false after a generous timeout (a hung worker).
  bool waitFor(const std::function<bool(const Events&)>& done) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(20), [&] { return done(events_); });
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  Events events_;
};

class RecordingHost : public RenderHost {
 public:
  // What else a text label's layout request does, once logged: without it the request is left
  // unanswered.
  using TextLayout = std::function<void(SystemInfo&, std::shared_ptr<FontObject>)>;
  explicit RecordingHost(EventLog& log, TextLayout text = {}) : log_(log), text_(std::move(text)) {}
  void redraw() override { log_.add("redraw"); }
  void redrawWrittenRows(int rows) override {
    hold.holdIfArmed();
    redraw();
  }
  void passStarted(const std::string& saveTitle) override { log_.add("start:" + saveTitle); }
  void passEnded(const std::string& saveTitle) override { log_.add("end:" + saveTitle); }
  void resizeMainWindow(const WindowFrame& frame) override { log_.add("resize"); }
  void refreshScalePanel() override { log_.add("scale"); }
  void exitEditorMode() override { log_.add("exitEditor"); }
  void layOutTextLabel(SystemInfo& composition, std::shared_ptr<FontObject> label) override {
    log_.add("text");
    if (text_) text_(composition, std::move(label));
  }
  void alert(const std::string& title, const std::string& message) override { log_.add("alert"); }
  // Counted, not logged: an adoption may fall in a cycle of its own, between two idle steps.
  void objectsAdopted() override { adoptions.fetch_add(1); }
  void backgroundFrozen() override { log_.add("frozen"); }

  std::atomic<int> adoptions{0};
  CompositeHold hold;

 private:
  EventLog& log_;
  TextLayout text_;
};

// Each stage logs its name, then runs its hook (if any) so a test can act in the middle of a pass.
class RecordingStages : public PassStages {
 public:
  using Hook = std::function<void(PassContext&)>;
  explicit RecordingStages(EventLog& log) : log_(log) {}
  void previewBackgroundSteps(PassContext& context) override {
    run("bgPreview", onBackgroundPreview, context);
  }
  void smoothForeground(PassContext& context) override { run("smooth", onSmooth, context); }
  void previewPass(PassContext& context) override { run("preview", onPreview, context); }
  void fullResolutionPass(PassContext& context) override { run("full", onFull, context); }

  // Set before the worker starts or while it is known to be idle.
  Hook onBackgroundPreview, onSmooth, onPreview, onFull;

 private:
  void run(const char* name, const Hook& hook, PassContext& context) {
    log_.add(name);
    if (hook) hook(context);
  }
  EventLog& log_;
};

// Logs "idle" first in each idle cycle.
class RecordingIdleSteps : public IdleSteps {
 public:
  explicit RecordingIdleSteps(EventLog& log) {
    add(Kind::BackgroundGallery, [&log](SystemInfo&) { log.add("idle"); });
  }
};

// Output size and 2 x 2 buffers at both resolutions, without a size table.
inline void giveBuffers(SystemInfo& composition) {
  composition.iOutputPixelWidth = composition.iOutputPixelHeight = 2;
  composition.iOutputPixelLowResWidth = composition.iOutputPixelLowResHeight = 2;
  for (BitmapInfo* layer : {composition.pForegroundBitmapInfo.get(), composition.pBackgroundBitmapInfo.get(),
                            composition.pCombinedBitmapInfo.get()}) {
    layer->pBitmapData = PixelBuffer::create(2, 2);
    layer->pBitmapDataLowRes = PixelBuffer::create(2, 2);
  }
}

inline std::size_t count(const Events& events, const std::string& word) {
  std::size_t n = 0;
  for (const auto& event : events) n += event == word;
  return n;
}

// The events from the first non-idle one up to the first idle step after it: one stretch of work
// between two sleeps. Empty while that stretch has not ended.
inline Events workStretch(const Events& events) {
  Events stretch;
  for (const auto& event : events) {
    if (event == "idle") {
      if (!stretch.empty()) return stretch;
      continue;
    }
    stretch.push_back(event);
  }
  return {};
}

// Waits for the stretch of work under way (or about to start) to end in an idle step, returns it and
// empties the log.
inline Events takeStretch(EventLog& log) {
  Events stretch;
  log.waitFor([&](const Events& events) {
    stretch = workStretch(events);
    return !stretch.empty();
  });
  log.clear();
  return stretch;
}

// A wait clock that stands still until the test advances it. It counts the waits begun on it and
// remembers the longest wait asked for.
class ManualClock final : public WaitClock {
 public:
  void waitFor(std::unique_lock<std::mutex>& lock, std::condition_variable& wake,
               std::chrono::microseconds longest, const std::function<bool()>& done) override {
    const std::chrono::microseconds end = now() + longest;
    {
      std::lock_guard count(mutex_);
      ++waits_;
      longest_ = longest;
      changed_.notify_all();
    }
    wake.wait(lock, [&] { return done() || now() >= end; });
  }
  // Moves the time on; signal is the one the waits are woken through.
  void advance(std::chrono::microseconds by, WakeSignal& signal) {
    {
      std::lock_guard lock(mutex_);
      now_ += by;
    }
    signal.notify();
  }
  // Waits (generously) until count waits have begun.
  bool waitForWaits(int count) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(20), [&] { return waits_ >= count; });
  }
  int waits() {
    std::lock_guard lock(mutex_);
    return waits_;
  }
  std::chrono::microseconds longest() {
    std::lock_guard lock(mutex_);
    return longest_;
  }

 private:
  std::chrono::microseconds now() {
    std::lock_guard lock(mutex_);
    return now_;
  }
  std::mutex mutex_;
  std::condition_variable changed_;
  std::chrono::microseconds now_{0}, longest_{0};
  int waits_ = 0;
};

// A worker with the engine's own stages over the composition, started at once and stopped when this
// goes; its host (with what text layout it is given) and idle steps write to the log.
struct EngineWorker {
  explicit EngineWorker(SystemInfo& composition, RecordingHost::TextLayout text = {})
      : host(log, std::move(text)), idle(log), passes(operations), worker(composition, view, passes, std::chrono::milliseconds(1)) {
    worker.attachHost(&host);
    worker.attachIdleSteps(&idle);
    worker.StartMainThread();
  }
  ~EngineWorker() { worker.stop(); }

  EventLog log;
  RecordingHost host;
  RecordingIdleSteps idle;
  EngineOperations operations;
  RenderPasses passes;
  ViewInput view;
  Worker worker;
};

// Runs a worker with the engine's own stages over the composition until its first stretch of work has
// ended (the composition's request must be raised before), and returns that stretch.
inline Events runEngineStretch(SystemInfo& composition) {
  EngineWorker engine(composition);
  return takeStretch(engine.log);
}

struct WorkerHarness {
  explicit WorkerHarness(std::chrono::microseconds idleSleep = std::chrono::milliseconds(1),
                         WaitClock& clock = steadyWaitClock())
      : composition(std::make_unique<SystemInfo>()), worker(*composition, view, stages, idleSleep, clock) {
    worker.attachIdleSteps(&idle);
  }
  ~WorkerHarness() { worker.stop(); }

  // Starts the worker and waits until its start-up pass is done and it idles; the log is then empty.
  bool startAndSettle() {
    worker.StartMainThread();
    return settle();
  }
  Events nextStretch() { return takeStretch(log); }
  bool settle() { return !nextStretch().empty(); }

  EventLog log;
  RecordingHost host{log};
  RecordingStages stages{log};
  RecordingIdleSteps idle{log};
  ViewInput view;
  std::unique_ptr<SystemInfo> composition;
  Worker worker;
};

}  // namespace plovik::test
