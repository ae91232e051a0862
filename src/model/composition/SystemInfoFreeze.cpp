// Freezing the composite into the background, and switching off what the frozen picture holds.
//
// Besides the skin smoothing, texture, frames, lighting, silhouette and cast shadow, the reflection,
// the foreground blur, the star filter, the cartoon looks, smoothing of the output, the background's
// colour page, selective colour and colour overlay are switched off. Left on, the next pass would apply
// each of them a second time to a background that already shows it.
#include <QtGlobal>
#include <cstdint>
#include <mutex>

#include "model/SettingsLock.h"
#include "model/composition/SystemInfo.h"

namespace plovik {

namespace {

constexpr std::uint8_t kFrozenRed = 35, kFrozenGreen = 135, kFrozenBlue = 80;

bool sameSize(const PixelBuffer& a, const PixelBuffer& b) {
  return a.width() == b.width() && a.height() == b.height();
}

// The background takes the composite's colours and keeps its alpha (the last matte); the foreground
// becomes the uniform colour with its alpha kept.
void freezeBuffers(const PixelBuffer& combined, PixelBuffer& background, PixelBuffer& foreground) {
  const std::size_t bytes = combined.byteCount();
  const std::uint8_t* from = combined.data();
  std::uint8_t* back = background.data();
  std::uint8_t* fore = foreground.data();
  for (std::size_t i = 0; i < bytes; i += 4) {
    back[i] = from[i];
    back[i + 1] = from[i + 1];
    back[i + 2] = from[i + 2];
    fore[i] = kFrozenRed;
    fore[i + 1] = kFrozenGreen;
    fore[i + 2] = kFrozenBlue;
  }
}

// A resolution whose buffers are missing or of different sizes is left alone rather than read out of
// bounds.
void freezeResolution(const PixelBufferPtr& combined, const PixelBufferPtr& background,
                      const PixelBufferPtr& foreground) {
  if (!combined || !background || !foreground || !sameSize(*combined, *background) ||
      !sameSize(*combined, *foreground)) {
    qWarning("Freeze skipped: the layer buffers do not match");
    return;
  }
  freezeBuffers(*combined, *background, *foreground);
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

void SystemInfo::switchOffFrozenEffects() {
  iSmoothMode = 0;
  {
    // A rendering thread swaps these objects in from a loaded project under this lock.
    std::lock_guard lock(settingsMutex());
    if (oImageTexture) oImageTexture->bHaveTexture = false;
    if (oFrame) oFrame->iFrameType = 0;
    if (oFrameOverlay) oFrameOverlay->iFrameType = 0;
  }
  iLightingMode = 0;
  bOutputSilhouette = false;
  iHaveShadow = 1;
  bHaveReflection = false;
  dSliderForegroundBlur = 0;
  bStarFilerTurnOn = false;
  iCartoonEffectType = 0;
  if (iGlobalSmoothingMode == 2) iGlobalSmoothingMode = 0;
  iBackgroundOutputMode = 0;
  neutralBackgroundLook(*pBackgroundBitmapInfo);
}

void SystemInfo::FreezeToBackground() {
  ++foregroundGeneration;
  freezeResolution(pCombinedBitmapInfo->pBitmapDataLowRes, pBackgroundBitmapInfo->pBitmapDataLowRes,
                   pForegroundBitmapInfo->pBitmapDataLowRes);
  freezeResolution(pCombinedBitmapInfo->pBitmapData, pBackgroundBitmapInfo->pBitmapData,
                   pForegroundBitmapInfo->pBitmapData);
  // The backdrop is estimated again, now from the uniform foreground, and the worker stops redrawing
  // the background from its source.
  pCombinedBitmapInfo->bHaveBaseGreen = false;
  bBackgroundFrozen = true;
}

void SystemInfo::requestFreeze() {
  std::lock_guard lock(settingsMutex());
  bFreezeRequested = true;
}

void SystemInfo::clearFreeze() {
  std::lock_guard lock(settingsMutex());
  // A freeze not served yet is dropped with the frozen state.
  bFreezeRequested = false;
  bBackgroundFrozen = false;
  // The backdrop is estimated again, and the next full pass redraws the full-resolution background's
  // additions.
  pCombinedBitmapInfo->bHaveBaseGreen = false;
  pBackgroundBitmapInfo->bHiResScaleChange = true;
}

bool SystemInfo::freezeIfRequested() {
  // The copy is held under the lock with the request it serves: a clear waits for it and then releases
  // the background, or comes first and nothing is copied.
  std::lock_guard lock(settingsMutex());
  if (!bFreezeRequested.exchange(false)) return false;
  FreezeToBackground();
  return true;
}

SystemInfo::FreezeState SystemInfo::freezeState() const {
  std::lock_guard lock(settingsMutex());
  if (bFreezeRequested.load()) return FreezeState::Waiting;
  return bBackgroundFrozen.load() ? FreezeState::Frozen : FreezeState::None;
}

}  // namespace plovik
