// Freezing the composite into the background, and releasing it.
//
// The worker serves a freeze: at the end of the next full pass that no change interrupted, it copies
// that pass's preview and full-resolution picture into the background, switches off the effects the
// frozen picture holds and then asks for the panels' refresh. A change made after the click, even
// while that pass runs, starts the pass again, so the frozen pair is always rendered with the settings
// of one moment. Both buttons stay enabled during passes: a click is taken at once and the notice says
// whether the background is frozen or waits for the pass.
#include <QLabel>

#include "ui/StatusLine.h"
#include "ui/control/AdjustmentControler.h"
#include "ui/production/ProFeaturesController.h"
#include "ui_ControlPickerWindow.h"

namespace plovik {

namespace {
const char* const kFrozenText = "Background Frozen";
const char* const kFreezeWaitingText = "Background Freezes When This Pass Ends";
}  // namespace

void ProFeaturesController::holdFreezeNoticeRoom() {
  // On a line of its own, as tall as its longest text: the notice appearing, changing or hiding
  // never moves Freeze or Clear from under the pointer.
  ui.textFreeze->holdRoomFor({kFrozenText, kFreezeWaitingText});
}

void ProFeaturesController::clickedButtonfreezebackground() {
  SystemInfo& si = *pMySystemInfo;
  si.requestFreeze();
  si.StartUpdate();
  showFreezeState();
}

void ProFeaturesController::showFrozenEffectsOff() {
  // Each panel whose fields freezing changed, through refreshers that only show values with the
  // controls' signals held: nothing here requests a pass.
  updateEffectsUI();
  updateShadowEffectsUI();
  updateSmoothEffectsUI();
  updateTextureEffectsUI();
  updateFrameEffectsUIOverlay();
  updateFrameEffectsUI();
  updateSilhouetteEffectsUI();
  updateReflectionEffectsUI();
  updateLightingEffectsUI();
  showGlobalSmoothing();
  showStarFilter();
  setAllSelectiveColorText();
  showSectorSettings();
  updateUIForColorOverlayPanel();
  controlWindow_.pages().showLayerLooks();
  showFreezeState();
}

void ProFeaturesController::clickedButtonfreezebackgroundclear() {
  SystemInfo& si = *pMySystemInfo;
  si.clearFreeze();
  si.StartUpdate();
  showFreezeState();
}

void ProFeaturesController::showFreezeState() {
  switch (pMySystemInfo->freezeState()) {
    case SystemInfo::FreezeState::None:
      ui.textFreeze->hide();
      return;
    case SystemInfo::FreezeState::Waiting:
      ui.textFreeze->setText(kFreezeWaitingText);
      break;
    case SystemInfo::FreezeState::Frozen:
      ui.textFreeze->setText(kFrozenText);
      break;
  }
  ui.textFreeze->show();
}

}  // namespace plovik
