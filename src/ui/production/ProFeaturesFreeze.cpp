// Freezing the composite into the background, and releasing it.
//
// The worker serves a freeze: it renders one uninterrupted pass with the settings in force when the
// button was clicked, copies that pass's preview and full-resolution picture into the background,
// switches off the effects the frozen picture holds and then asks for the frame panels' refresh. The
// click itself changes no setting a pass reads, so a change made in the same moment is frozen with the
// picture that shows it.
#include <QLabel>

#include "ui/production/ProFeaturesController.h"
#include "ui_ControlPickerWindow.h"

namespace plovik {

void ProFeaturesController::clickedButtonfreezebackground() {
  SystemInfo& si = *pMySystemInfo;
  si.bFreezeRequested = true;
  si.StartUpdate();
  ui.textFreeze->show();
}

void ProFeaturesController::showFrozenEffectsOff() {
  // Only the two frame panels: a wider refresh requests passes of its own. The other panels show what
  // freezing switched off when they are next refreshed.
  updateFrameEffectsUIOverlay();
  updateFrameEffectsUI();
}

void ProFeaturesController::clickedButtonfreezebackgroundclear() {
  SystemInfo& si = *pMySystemInfo;
  // A freeze not served yet is dropped with the frozen state.
  si.bFreezeRequested = false;
  si.bBackgroundFrozen = false;
  si.pCombinedBitmapInfo->bHaveBaseGreen = false;
  si.pBackgroundBitmapInfo->bHiResScaleChange = true;
  si.StartUpdate();
  ui.textFreeze->hide();
}

}  // namespace plovik
