/*
 * Replaces the image work of a render pass so that tests can check which stages run, in what order
 * and with what arguments. RenderPasses calls the overrides; each builds its word, and record adds
 * it to the log before calling the hook. RecordingPassWorker joins these operations to a real
 * worker whose host and idle steps write to the same log, so nextStretch returns pass stages and
 * window requests in one sequence.
 */
#pragma once
// Pass stages that only log themselves as words ("combine:full", "labels:bg:preview:Background"), and
// then run a hook so that a test can act in the middle of a pass.
#include <functional>
#include <sstream>
#include <string>

#include "engine/PassOperations.h"
#include "engine/passes/RenderPasses.h"
#include "engine/WorkerHarness.h"

namespace plovik::test {

class RecordingOperations : public PassOperations {
 public:
  using Hook = std::function<void(const std::string& stage, PassContext& context)>;
  explicit RecordingOperations(EventLog& log) : log_(log) {}

  bool decodeSource(PassContext& c, Layer layer) override {
    record(c, "decode:" + name(layer));
    return true;
  }
  void placeLayer(PassContext& c, Layer layer) override { record(c, "place:" + name(layer)); }
  void computeBaseGreen(PassContext& c, int mode) override { record(c, "baseGreen:" + std::to_string(mode)); }
  void computeHairColor(PassContext& c) override { record(c, "hair"); }
  void combine(PassContext& c, Resolution r) override { record(c, "combine:" + name(r)); }
  void drawPreviewOverFull(PassContext& c) override { record(c, "previewOverFull"); }
  void addShadow(PassContext& c, Resolution r) override { record(c, "shadow:" + name(r)); }
  void blurBitmap(PassContext& c, Layer layer, Resolution r, int changeThreshold, double factor) override {
    std::ostringstream event;
    // The stream prints the factor in short form: 0.5 stays 0.5, where std::to_string would give
    // 0.500000.
    event << "blur:" << name(layer) << ':' << name(r) << ':' << changeThreshold << ':' << factor;
    record(c, event.str());
  }
  void drawLabels(PassContext& c, Layer layer, Resolution r, std::string_view level) override {
    record(c, "labels:" + name(layer) + ':' + name(r) + ':' + std::string(level));
  }
  void drawOverlay(PassContext& c, Layer layer, Resolution r, const std::string& path) override {
    record(c, "overlay:" + name(layer) + ':' + name(r) + ':' + path);
  }
  void starFilter(PassContext& c, Resolution r) override { record(c, "star:" + name(r)); }
  void addReflection(PassContext& c, Resolution r) override { record(c, "reflection:" + name(r)); }
  void addTexture(PassContext& c, Resolution r) override { record(c, "texture:" + name(r)); }
  void addFrame(PassContext& c, const ImageFrame& frame, Resolution r) override {
    // The frame is told apart by address, not content: only the composition's own oFrame object
    // logs as "frame:", and an equal copy would log as "frameOverlay:".
    record(c, std::string(&frame == c.composition.oFrame.get() ? "frame:" : "frameOverlay:") + name(r));
  }
  void smoothGlobally(PassContext& c, Layer layer, Resolution r) override {
    record(c, "smooth:" + name(layer) + ':' + name(r));
  }
  void smoothHiResEdges(PassContext& c) override { record(c, "edges"); }
  void softenSkin(PassContext& c) override { record(c, "skin"); }
  void sketch(PassContext& c) override { record(c, "sketch"); }

  // Set while no pass runs.
  Hook onStage;

 private:
  static std::string name(Layer layer) {
    return layer == Layer::Foreground ? "fg" : layer == Layer::Background ? "bg" : "combined";
  }
  static std::string name(Resolution r) { return r == Resolution::Full ? "full" : "preview"; }
  void record(PassContext& context, const std::string& event) {
    log_.add(event);
    // The log's lock is released before the hook runs, so the hook can read the log and finds its
    // own stage there. The pass waits until the hook returns.
    if (onStage) onStage(event, context);
  }

  EventLog& log_;
};

// A worker running the real passes over recording operations for composition (given 2 x 2 buffers),
// with the windows' requests in the same log. The caller starts it; it stops when this goes.
struct RecordingPassWorker {
  explicit RecordingPassWorker(SystemInfo& composition)
      : worker(composition, view, passes, std::chrono::milliseconds(1)) {
    giveBuffers(composition);
    worker.attachIdleSteps(&idle);
    worker.attachHost(&host);
  }
  // The worker stops while the log, host and operations it calls still exist.
  ~RecordingPassWorker() { worker.stop(); }

  // Waits up to 20 seconds for the work to end in an idle step; on a timeout the result is empty,
  // and the log is cleared either way.
  Events nextStretch() { return takeStretch(log); }

  // log comes first because members below keep references to it; worker comes last, so it is built
  // after and destroyed before what it uses.
  EventLog log;
  RecordingHost host{log};
  RecordingOperations operations{log};
  RenderPasses passes{operations};
  RecordingIdleSteps idle{log};
  ViewInput view;
  Worker worker;
};

}  // namespace plovik::test
