/*
 * Gives a layer its defaults and keeps its source path consistent between threads. The constructor
 * builds on the two reset methods, which leave the source path, the buffers and the overlay colour
 * alone when called later.
 */
#include "model/composition/BitmapInfo.h"

#include <QtGlobal>

#include "model/SettingsLock.h"

namespace plovik {

BitmapInfo::BitmapInfo() {
  ResetSelectiveColor();
  bApplySelectiveColor = 1;
  iOverlayColorRed = 0;
  iOverlayColorGreen = 0;
  iOverlayColorBlue = 255;
  iOverlayColorPercent = 0;
  BitmapDisplayInfoReset();
}

void BitmapInfo::ResetSelectiveColor() {
  for (int sector = 0; sector < kSelectiveSectors; ++sector) {
    // Each sector fills four entries in a row: sector 3 sets entries 12 to 15 to 90, 50, 100 and
    // 50.
    iSelectiveHSI[4 * sector] = 30 * sector;
    iSelectiveHSI[4 * sector + 1] = 50;
    iSelectiveHSI[4 * sector + 2] = 100;
    iSelectiveHSI[4 * sector + 3] = 50;
  }
  iKeepWhite = 10;
}

void BitmapInfo::BitmapDisplayInfoReset() {
  iOrgXoff = iOrgYoff = 0;
  fOrgScale = fScale = 1.0;
  fTilt = fRotate = 0;
  bFlipHorz = bFlipVert = false;

  // Changes flagged but not yet handled are dropped here, so a caller that wants them acted on has
  // to raise the flags after the reset.
  bOrgFileChange = false;
  bScaleChange = false;
  bHiResScaleChange = false;
  bHaveBaseGreen = false;

  iContrast = 50;
  iBrightness = iBrightnessSat = iEnhanseShadows = iReduceHighlights = iBrightnessSharpen = 0;
  iRedDelta = iGreenDelta = iBlueDelta = iHueSlider = iVibrance = 0;
  bHaveColorChange = false;

  sliderAdjustBaseGreen = 100;
  sliderRemoveGreenAreas = 40;
  sliderRestoredDarkAreas = 60;
  sliderWhiteAdjust = 40;
  sliderGreenTintAreas = 100;
  sliderTransparentcyAdjustment = 100;
  sliderWhiteBalance = 100;
  sliderSolidColor = sliderAlphaAdd = sliderAlphaRemove = 0;
  bShowSelectedAreas = false;

  dOrgScale = 0;
  dOrgXOrg = dOrgYOrg = 0;
  dImageScale = 0;
  dImageXOrg = dImageYOrg = 0;
  iOrgScaleSlider = iScaleViewScale = 0;
  bLimitBloom = bDynamicColors = false;
  iExpScaleSlider = 0;
  iSaturationDelta = iIntensityDelta = iHueDelta = 0;
  bBlackAndWhite = false;
  bPreserveLuminosity = true;
  iColorScaleSlider = 100;
  iComboXoff = iComboYoff = 0;
  iComboZoom = 250;
  fComboScale = 1.0;
  iComboScaleSlider = 100.0;
}

void BitmapInfo::setSourceImageFullPath(const std::string& path, LinkAtName link) {
  qInfo("Path file inside %s.", path.c_str());
  // Both paths change under one lock, so sourceToDecode cannot pair a new path with the old link
  // choice.
  std::lock_guard lock(settingsMutex());
  sSourceImageFullPath = path;
  userNamedSourcePath = link == LinkAtName::Follow ? path : std::string();
}

std::string BitmapInfo::sourceImageFullPath() const { return sharedCopy(sSourceImageFullPath); }

std::pair<std::string, LinkAtName> BitmapInfo::sourceToDecode() const {
  std::lock_guard lock(settingsMutex());
  // Comparing paths instead of keeping a flag covers direct writes to sSourceImageFullPath: the
  // new path no longer equals the named one, and the answer becomes Refuse.
  const bool named = !sSourceImageFullPath.empty() && sSourceImageFullPath == userNamedSourcePath;
  return {sSourceImageFullPath, named ? LinkAtName::Follow : LinkAtName::Refuse};
}

}  // namespace plovik
