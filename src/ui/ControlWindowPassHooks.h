#pragma once
// The control window's side of the worker's pass-start and pass-end requests and of its scale-panel
// refresh. Called on the worker's thread; the window work is posted to the main thread. The main
// window's RenderHost forwards its passStarted, passEnded and refreshScalePanel here.
#include <QPointer>
#include <string>

#include "model/SystemInfo.h"
#include "ui/AdjustmentControler.h"

namespace plovik {

class ControlWindowPassHooks {
 public:
  // Made on the main thread. The controller may go first: requests then do nothing. The composition is
  // the one the worker renders; it outlives the hooks.
  ControlWindowPassHooks(AdjustmentControler& controller, const SystemInfo& composition);

  // Title the Save button, disable the controls a pass locks and show the output size the worker has
  // adopted (a loaded project may have changed it).
  void passStarted(const std::string& saveTitle);
  // Title the Save button and enable those controls again.
  void passEnded(const std::string& saveTitle);
  void refreshScalePanel();

 private:
  QPointer<AdjustmentControler> controller_;
  const SystemInfo& composition_;
};

}  // namespace plovik
