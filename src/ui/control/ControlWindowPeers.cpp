/*
 * Passes the control window's production requests on to the controller behind proFeatures, and
 * does nothing while there is none. The bodies sit here because the header only forward-declares
 * ProFeaturesController. A QPointer turns null when its object is destroyed, so the test also
 * covers a controller already deleted.
 */
#include "ui/control/ControlWindowPeers.h"

#include "ui/production/ProFeaturesController.h"

namespace plovik {

void ControlWindowPeers::updateEditorUI() {
  if (proFeatures) proFeatures->updateEditorUI();
}

void ControlWindowPeers::batchButtonClicked() {
  if (proFeatures) proFeatures->batchButtonClicked();
}

void ControlWindowPeers::refillTemplateLists() {
  if (proFeatures) proFeatures->refillTemplateLists();
}

void ControlWindowPeers::cataloguesChanged() {
  if (proFeatures) proFeatures->cataloguesChanged();
}

void ControlWindowPeers::setAllSelectiveColorText() {
  if (proFeatures) proFeatures->setAllSelectiveColorText();
}

void ControlWindowPeers::galleryFolderChanged() {
  if (proFeatures) proFeatures->galleryFolderChanged();
}

void ControlWindowPeers::updateUIForColorOverlayPanel() {
  if (proFeatures) proFeatures->updateUIForColorOverlayPanel();
}

}  // namespace plovik
