#pragma once
// The control window's side of the worker's pass-start and pass-end requests and of its scale-panel
// refresh. Called on the worker's thread; the window work is posted to the main thread. The main
// window's RenderHost forwards its passStarted, passEnded and refreshScalePanel here.
#include <QPointer>
#include <string>

#include "ui/AdjustmentControler.h"

namespace plovik {

class ControlWindowPassHooks {
 public:
  // Made on the main thread. The controller may go first: requests then do nothing.
  explicit ControlWindowPassHooks(AdjustmentControler& controller);

  // Title the Save button and disable the controls a pass locks.
  void passStarted(const std::string& saveTitle);
  // Title the Save button and enable those controls again.
  void passEnded(const std::string& saveTitle);
  void refreshScalePanel();

 private:
  void post(bool enabled, const std::string& saveTitle);

  QPointer<AdjustmentControler> controller_;
};

}  // namespace plovik
