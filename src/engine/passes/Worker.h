#pragma once
// The worker: the thread that renders the main composition for the whole run.
//
// Requests are counted: StartUpdate raises the composition's iNewThreadCount (N) and the worker's own
// counter iCurrentThreadCount (C) follows it. A pass runs while C equals N and is abandoned at the next
// test point when they differ; each cycle in which C is not ahead of N ends by adding 1 to C. So a
// finished pass leaves C = N + 1 (idle), an abandoned one C = N (it runs again), and any number of
// requests during a pass is caught up without sleeping and followed by one new pass. When idle the
// worker runs the idle steps and waits at most kIdleSleep; a request, a stop or an idle step that
// requests a pass ends the wait at once.
#include <atomic>
#include <chrono>
#include <thread>

#include "engine/passes/IdleSteps.h"
#include "engine/passes/PassStages.h"
#include "engine/passes/RenderHost.h"
#include "engine/passes/ViewInput.h"
#include "model/composition/SystemInfo.h"
#include "platform/WakeSignal.h"

namespace plovik {

class Worker {
 public:
  static constexpr std::chrono::milliseconds kIdleSleep{100};

  // Points the composition's pViewMouseDown at the view's flag until the worker is destroyed.
  // idleSleep is the longest idle wait, measured by clock.
  Worker(SystemInfo& composition, const ViewInput& view, PassStages& stages,
         std::chrono::microseconds idleSleep = kIdleSleep, WaitClock& clock = steadyWaitClock());
  // Stops and joins the thread.
  ~Worker();
  Worker(const Worker&) = delete;
  Worker& operator=(const Worker&) = delete;

  // Starts the thread (once); it runs until stop().
  void StartMainThread();
  // Asks the thread to stop at its next test point or wait, and joins it. Safe to call twice.
  void stop();

  // The windows; nullptr (the start) drops every request for them. Detach only after stop() or while
  // the host outlives the worker.
  void attachHost(RenderHost* host) { host_.store(host); }
  // The one idle-steps object, attached once; nullptr (the start) runs none.
  void attachIdleSteps(IdleSteps* idleSteps) { idleSteps_.store(idleSteps); }

 private:
  enum class CycleEnd { Counted, Dragging };

  void combineThread();
  void cycle();
  CycleEnd serveAndRender();
  bool serveSource(BitmapInfo& layer, PassContext& context);
  void renderPasses(PassContext& context);
  // After a freeze: the effects the frozen picture holds are switched off and composited again.
  void switchOffFrozenEffects(RenderHost* host);
  void runIdleSteps();
  void waitWhileIdle();

  SystemInfo& composition_;
  const ViewInput& view_;
  PassStages& stages_;
  const std::chrono::microseconds idleSleep_;
  WaitClock& clock_;
  std::atomic<RenderHost*> host_{nullptr};
  std::atomic<IdleSteps*> idleSteps_{nullptr};
  std::atomic<bool> stopRequested_{false};
  std::thread thread_;
};

// "Return To Lightroom" while a handed-over file is open, else "Save".
const char* saveButtonTitle(const SystemInfo& composition);

// True when the three layers have both buffers of the output size and it is not empty: passes can run.
bool hasLayerBuffers(const SystemInfo& composition);

}  // namespace plovik
