#pragma once
// A worker host that logs like the recording host and has text labels laid out by the label panels.
#include <memory>

#include "engine/WorkerHarness.h"
#include "ui/ProFeaturesController.h"

namespace plovik::test {

class LabelHost final : public RecordingHost {
 public:
  LabelHost(EventLog& log, ProFeaturesController& labels) : RecordingHost(log), labels_(labels) {}
  void layOutTextLabel(SystemInfo& composition, std::shared_ptr<FontObject> label) override {
    labels_.updateAttributsForSelectedFontObject(std::move(label), composition,
                                                 ProFeaturesController::LabelRequest::Rendering);
  }

 private:
  ProFeaturesController& labels_;
};

// A worker with the engine's own stages over the composition whose text labels the label panels lay
// out; the main thread must serve its posts while it waits for it. Stopped when this goes.
struct LabelWorker {
  LabelWorker(SystemInfo& composition, ProFeaturesController& labels)
      : host(log, labels), idle(log), passes(operations), worker(composition, view, passes, std::chrono::milliseconds(1)) {
    worker.attachHost(&host);
    worker.attachIdleSteps(&idle);
    worker.StartMainThread();
  }
  ~LabelWorker() { worker.stop(); }

  EventLog log;
  LabelHost host;
  RecordingIdleSteps idle;
  EngineOperations operations;
  RenderPasses passes;
  ViewInput view;
  Worker worker;
};

}  // namespace plovik::test
