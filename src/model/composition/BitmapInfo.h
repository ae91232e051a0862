#pragma once
// One image layer of a composition: the foreground (type 0), the background (type 1) or the combined
// layer (type 2, which also carries the keying sliders).
//
// Every field starts at zero; the constructor sets the defaults (BitmapDisplayInfoReset and the
// selective colour table). Field names are the element names of the project file; keep their spelling.
// Threads follow the rule of model/SettingsLock.h: the change flags are atomic, the source path is
// shared through the settings lock, and the numbers and flags the panels set are Relaxed.
//
// The decoded source lives in orgBitmapData; the buffers are shared so that an image handed to the
// view outlives a reallocation. Drawing contexts are made on demand with PixelBuffer::image().
#include <array>
#include <atomic>
#include <string>
#include <utility>

#include "model/PixelBuffer.h"
#include "model/Relaxed.h"
#include "platform/GuardedRead.h"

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
  // Stores a new source path; the caller raises bOrgFileChange and requests a pass. link is Follow only
  // for a file the user named (picked in a panel, handed over on the command line, the start-up photo
  // of the settings); a photo found in a folder others write is never read through a link.
  void setSourceImageFullPath(const std::string& path, LinkAtName link = LinkAtName::Refuse);
  // A copy of the source path.
  std::string sourceImageFullPath() const;
  // A copy of the source path and whether a link standing at it is followed, taken together.
  std::pair<std::string, LinkAtName> sourceToDecode() const;

  // Source and buffers.
  std::string sSourceImageFullPath;
  // The source path the user named, whose link is followed; any other path (one a project or a batch
  // writes into sSourceImageFullPath) is not. Not saved; shared as sSourceImageFullPath is.
  std::string userNamedSourcePath;
  PixelBufferPtr orgBitmapData;
  // The path orgBitmapData was decoded from (empty before the first decode) and whether the user named
  // it. Not saved; only the thread that renders the composition touches them.
  std::string decodedSourcePath;
  LinkAtName decodedSourceLink = LinkAtName::Refuse;
  PixelBufferPtr pBitmapData;
  PixelBufferPtr pBitmapDataLowRes;
  int iBitmapType = 0;

  // Placement.
  Relaxed<int> iOrgXoff = 0, iOrgYoff = 0;
  Relaxed<int> iOrgHeight = 0, iOrgWidth = 0;
  Relaxed<double> fOrgScale = 0;
  Relaxed<double> fScale = 0;
  Relaxed<bool> bFlipHorz = false;
  Relaxed<double> fTilt = 0, fRotate = 0;

  // Change flags.
  std::atomic<bool> bOrgFileChange{false};
  std::atomic<bool> bScaleChange{false};
  std::atomic<bool> bHiResScaleChange{false};
  std::atomic<bool> bHaveBaseGreen{false};

  // Brightness and colour.
  Relaxed<int> iContrast = 0;
  Relaxed<int> iBrightness = 0, iBrightnessSat = 0, iEnhanseShadows = 0, iReduceHighlights = 0,
               iBrightnessSharpen = 0;
  Relaxed<bool> bHaveColorChange = false;
  Relaxed<int> iRedDelta = 0, iGreenDelta = 0, iBlueDelta = 0, iHueSlider = 0, iVibrance = 0;

  // Keying sliders (only the combined layer's are used).
  Relaxed<int> sliderAdjustBaseGreen = 0;
  Relaxed<int> sliderRemoveGreenAreas = 0, sliderRestoredDarkAreas = 0, sliderWhiteAdjust = 0,
               sliderGreenTintAreas = 0;
  Relaxed<int> sliderTransparentcyAdjustment = 0;
  Relaxed<int> sliderWhiteBalance = 0;
  Relaxed<int> sliderSolidColor = 0, sliderAlphaAdd = 0, sliderAlphaRemove = 0;
  Relaxed<bool> bShowSelectedAreas = false;

  // Selective colour (sector i at entries 4i to 4i+3: hue, saturation, intensity, contrast) and colour
  // overlay.
  std::array<Relaxed<int>, 4 * kSelectiveSectors> iSelectiveHSI{};
  Relaxed<int> bApplySelectiveColor = 0;
  Relaxed<int> iOverlayColorRed = 0, iOverlayColorGreen = 0, iOverlayColorBlue = 0;
  Relaxed<int> iOverlayColorPercent = 0;
  Relaxed<int> iKeepWhite = 0;

  // Carried in the layer element and the colour preset only.
  Relaxed<double> dOrgScale = 0;
  Relaxed<int> dOrgXOrg = 0, dOrgYOrg = 0;
  Relaxed<double> dImageScale = 0;
  Relaxed<int> dImageXOrg = 0, dImageYOrg = 0;
  Relaxed<int> iOrgScaleSlider = 0, iScaleViewScale = 0;
  Relaxed<bool> bLimitBloom = false, bDynamicColors = false;
  Relaxed<int> iExpScaleSlider = 0;
  Relaxed<int> iSaturationDelta = 0, iIntensityDelta = 0, iHueDelta = 0;
  Relaxed<bool> bBlackAndWhite = false;
  Relaxed<bool> bPreserveLuminosity = false;
  Relaxed<int> iColorScaleSlider = 0;
  Relaxed<int> iComboXoff = 0, iComboYoff = 0;
  Relaxed<int> iComboZoom = 0;
  Relaxed<double> fComboScale = 0;
  Relaxed<double> iComboScaleSlider = 0;
  Relaxed<bool> bFlipVert = false;
};

}  // namespace plovik
