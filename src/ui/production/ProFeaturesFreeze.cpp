// Freezing the composite into the background, and releasing it.
//
// Freezing switches off every effect that the frozen picture already holds: besides the skin
// smoothing, texture, frames, lighting, silhouette and cast shadow, also the reflection, the
// foreground blur, the star filter, the cartoon looks, smoothing of the output, the background's
// colour page, selective colour and colour overlay. Left on, the next pass would apply each of them a
// second time to a background that already shows it.
#include <QLabel>
#include <mutex>

#include "model/SettingsLock.h"
#include "ui/production/ProFeaturesController.h"
#include "ui_ControlPickerWindow.h"

namespace plovik {

namespace {

// Everything that acts on the whole composite or on the background's look, so the next pass does not
// apply it a second time to a picture that already holds it. Labels and overlays keep theirs.
void switchOffCompositeEffects(SystemInfo& si) {
  si.iSmoothMode = 0;
  {
    // The rendering thread swaps these objects in when it adopts a loaded project's, under this lock.
    std::lock_guard lock(settingsMutex());
    if (si.oImageTexture) si.oImageTexture->bHaveTexture = false;
    if (si.oFrame) si.oFrame->iFrameType = 0;
    if (si.oFrameOverlay) si.oFrameOverlay->iFrameType = 0;
  }
  si.iLightingMode = 0;
  si.bOutputSilhouette = false;
  si.iHaveShadow = 1;
  si.bHaveReflection = false;
  si.dSliderForegroundBlur = 0;
  si.bStarFilerTurnOn = false;
  si.iCartoonEffectType = 0;
  if (si.iGlobalSmoothingMode == 2) si.iGlobalSmoothingMode = 0;
  si.iBackgroundOutputMode = 0;
}

void neutralBackgroundLook(BitmapInfo& background) {
  background.iContrast = 50;
  background.iBrightness = 0;
  background.iBrightnessSat = 0;
  background.iEnhanseShadows = 0;
  background.iReduceHighlights = 0;
  // The colour page, selective colour and the colour overlay.
  background.bHaveColorChange = false;
  background.iRedDelta = background.iGreenDelta = background.iBlueDelta = 0;
  background.iHueSlider = 0;
  background.iVibrance = 0;
  for (int i = 0; i < kSelectiveSectors; ++i) {
    background.iSelectiveHSI[4 * i] = 30 * i;
    background.iSelectiveHSI[4 * i + 1] = 50;
    background.iSelectiveHSI[4 * i + 2] = 100;
    background.iSelectiveHSI[4 * i + 3] = 50;
  }
  background.bApplySelectiveColor = 0;
  background.iOverlayColorPercent = 0;
}

}  // namespace

void ProFeaturesController::clickedButtonfreezebackground() {
  SystemInfo& si = *pMySystemInfo;
  // Raised before any setting changes, so that whatever pass starts next freezes the composite on
  // screen first, never one it rendered with the effects already off.
  si.bFreezeRequested = true;
  switchOffCompositeEffects(si);
  neutralBackgroundLook(*si.pBackgroundBitmapInfo);
  // Only the two frame panels: a wider refresh requests passes of its own. The other panels show what
  // freezing switched off when they are next refreshed.
  updateFrameEffectsUIOverlay();
  updateFrameEffectsUI();
  si.StartUpdate();
  ui.textFreeze->show();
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
