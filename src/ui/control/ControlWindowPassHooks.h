#pragma once
// The control window's side of the worker's pass-start and pass-end requests and of its scale-panel
// refresh. Called on the worker's thread; the window work is posted to the main thread. The main
// window's RenderHost forwards its passStarted, passEnded and refreshScalePanel here.
#include <QPointer>
#include <string>

#include "model/composition/SystemInfo.h"
#include "ui/control/AdjustmentControler.h"
#include "ui/production/ProFeaturesController.h"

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
  // The production panels that show labels, textures and frames show those just adopted.
  void objectsAdopted();
  // The panels show the effects a freeze switched off.
  void backgroundFrozen();
  // The production controller (may go first); set on the main thread before the host is attached.
  void setProFeatures(ProFeaturesController* proFeatures) { proFeatures_ = proFeatures; }

 private:
  QPointer<AdjustmentControler> controller_;
  QPointer<ProFeaturesController> proFeatures_;
  const SystemInfo& composition_;
};

}  // namespace plovik
