/*
 * Turns pass and scale requests into blocks posted to the main thread, where the controller is
 * called.
 */
#include "ui/ControlWindowPassHooks.h"

#include "platform/MainThread.h"

namespace plovik {

ControlWindowPassHooks::ControlWindowPassHooks(AdjustmentControler& controller) : controller_(&controller) {}

void ControlWindowPassHooks::passStarted(const std::string& saveTitle) { post(false, saveTitle); }

void ControlWindowPassHooks::passEnded(const std::string& saveTitle) { post(true, saveTitle); }

void ControlWindowPassHooks::refreshScalePanel() {
  postToMain([controller = controller_] {
    if (controller) controller->updateScaleUI();
  });
}

void ControlWindowPassHooks::post(bool enabled, const std::string& saveTitle) {
  // The title is captured by value, since the caller's string may be gone by the time the block
  // runs.
  postToMain([controller = controller_, enabled, saveTitle] {
    if (controller) controller->setPassControlsEnabled(enabled, saveTitle);
  });
}

}  // namespace plovik
