/*
 * Turns notices from the rendering thread into calls on the window's controllers, run on the main
 * thread. The posted functions carry copies of the values and guarded pointers, not the hooks
 * object. They test the pointer when they run, because a controller may be destroyed between
 * posting and running.
 */
#include "ui/control/ControlWindowPassHooks.h"

#include "platform/MainThread.h"

namespace plovik {

ControlWindowPassHooks::ControlWindowPassHooks(AdjustmentControler& controller, const SystemInfo& composition)
    : controller_(&controller), composition_(composition) {}

void ControlWindowPassHooks::passStarted(const std::string& saveTitle) {
  // Read here, on the rendering thread, which has just adopted what a project load left.
  const int selectedSize = composition_.iSelecteImageSize;
  postToMain([controller = controller_, saveTitle, selectedSize] {
    if (!controller) return;
    controller->setPassControlsEnabled(false, saveTitle);
    controller->showSelectedImageSize(selectedSize);
  });
}

void ControlWindowPassHooks::passEnded(const std::string& saveTitle) {
  postToMain([controller = controller_, saveTitle] {
    if (controller) controller->setPassControlsEnabled(true, saveTitle);
  });
}

void ControlWindowPassHooks::refreshScalePanel() {
  postToMain([controller = controller_] {
    if (controller) controller->updateScaleUI();
  });
}

void ControlWindowPassHooks::objectsAdopted() {
  // Until setProFeatures() has been called the pointer is null and the request does nothing.
  postToMain([proFeatures = proFeatures_] {
    if (proFeatures) proFeatures->refreshAdoptedObjects();
  });
}

void ControlWindowPassHooks::backgroundFrozen() {
  postToMain([proFeatures = proFeatures_] {
    if (proFeatures) proFeatures->showFrozenEffectsOff();
  });
}

}  // namespace plovik
