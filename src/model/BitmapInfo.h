#pragma once
// One image layer of a composition: the foreground (type 0), the background (type 1) or the combined
// layer (type 2, which also carries the keying sliders).
//
// Every field starts at zero; the constructor sets the defaults (BitmapDisplayInfoReset and the
// selective colour table). Field names are the element names of the project file; keep their spelling.
// Threads follow the rule of model/SettingsLock.h: the change flags are atomic, the source path is
// shared through the settings lock, and the other fields are plain settings.
//
// The decoded source lives in orgBitmapData; the buffers are shared so that an image handed to the
// view outlives a reallocation. Drawing contexts are made on demand with PixelBuffer::image().
#include <array>
#include <atomic>
#include <string>

#include "model/PixelBuffer.h"

namespace plovik {

constexpr int kSelectiveSectors = 12;

struct BitmapInfo {
  BitmapInfo();
  BitmapInfo(const BitmapInfo&) = delete;
  BitmapInfo& operator=(const BitmapInfo&) = delete;

  // Placement, change flags, brightness, colour and keying sliders back to their defaults.
  void BitmapDisplayInfoReset();
  // The selective colour table back to 12 sectors of hue 30 x sector, saturation 50, intensity 100,
  // contrast 50, with iKeepWhite 10.
  void ResetSelectiveColor();
  // Stores a new source path; the caller raises bOrgFileChange and requests a pass.
  void setSourceImageFullPath(const std::string& path);
  // A copy of the source path.
  std::string sourceImageFullPath() const;

  // Source and buffers.
  std::string sSourceImageFullPath;
  PixelBufferPtr orgBitmapData;
  // The path orgBitmapData was decoded from (empty before the first decode). Not saved; only the
  // thread that renders the composition touches it.
  std::string decodedSourcePath;
  PixelBufferPtr pBitmapData;
  PixelBufferPtr pBitmapDataLowRes;
  int iBitmapType = 0;

  // Placement.
  int iOrgXoff = 0, iOrgYoff = 0;
  int iOrgHeight = 0, iOrgWidth = 0;
  double fOrgScale = 0;
  double fScale = 0;
  bool bFlipHorz = false;
  double fTilt = 0, fRotate = 0;

  // Change flags.
  std::atomic<bool> bOrgFileChange{false};
  std::atomic<bool> bScaleChange{false};
  std::atomic<bool> bHiResScaleChange{false};
  std::atomic<bool> bHaveBaseGreen{false};

  // Brightness and colour.
  int iContrast = 0;
  int iBrightness = 0, iBrightnessSat = 0, iEnhanseShadows = 0, iReduceHighlights = 0, iBrightnessSharpen = 0;
  bool bHaveColorChange = false;
  int iRedDelta = 0, iGreenDelta = 0, iBlueDelta = 0, iHueSlider = 0, iVibrance = 0;

  // Keying sliders (only the combined layer's are used).
  int sliderAdjustBaseGreen = 0;
  int sliderRemoveGreenAreas = 0, sliderRestoredDarkAreas = 0, sliderWhiteAdjust = 0,
      sliderGreenTintAreas = 0;
  int sliderTransparentcyAdjustment = 0;
  int sliderWhiteBalance = 0;
  int sliderSolidColor = 0, sliderAlphaAdd = 0, sliderAlphaRemove = 0;
  bool bShowSelectedAreas = false;

  // Selective colour (sector i at entries 4i to 4i+3: hue, saturation, intensity, contrast) and colour
  // overlay.
  std::array<int, 4 * kSelectiveSectors> iSelectiveHSI{};
  int bApplySelectiveColor = 0;
  int iOverlayColorRed = 0, iOverlayColorGreen = 0, iOverlayColorBlue = 0;
  int iOverlayColorPercent = 0;
  int iKeepWhite = 0;

  // Carried in the layer element and the colour preset only.
  double dOrgScale = 0;
  int dOrgXOrg = 0, dOrgYOrg = 0;
  double dImageScale = 0;
  int dImageXOrg = 0, dImageYOrg = 0;
  int iOrgScaleSlider = 0, iScaleViewScale = 0;
  bool bLimitBloom = false, bDynamicColors = false;
  int iExpScaleSlider = 0;
  int iSaturationDelta = 0, iIntensityDelta = 0, iHueDelta = 0;
  bool bBlackAndWhite = false;
  bool bPreserveLuminosity = false;
  int iColorScaleSlider = 0;
  int iComboXoff = 0, iComboYoff = 0;
  int iComboZoom = 0;
  double fComboScale = 0;
  double iComboScaleSlider = 0;
  bool bFlipVert = false;
};

}  // namespace plovik
