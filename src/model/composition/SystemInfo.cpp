/*
 * Brings a composition to the state its first pass needs and copies groups of its settings into
 * plain values. The constructor first sets the defaults, then creates the settings, textures,
 * frames and layers, and only then loads the default project and the start-up photos, which need
 * those objects. ResetSystemInfo assigns fields alone and leaves the layers and their buffers as
 * they are. The two functions at the end read a composition without changing it, and the lighting
 * copy includes the keying copy in one mode.
 */
#include "model/composition/SystemInfo.h"

#include <QtGlobal>

#include "platform/Paths.h"

namespace plovik {

SystemInfo::SystemInfo() {
  // Comes first because it also sets values that the default project may replace further down. The
  // layers do not exist yet, so it must not reach into them.
  ResetSystemInfo();

  // The settings from here to oLightingMap are not part of ResetSystemInfo, so a later reset
  // leaves them alone.
  bLightroomActive = false;
  iGreenProtectMode = 0;
  iSliderBackgroundGreen = 30;
  iSliderProtectionRadius = 30;
  iSliderShirtProtection = 50;
  bRemoveInsideBaseGreen = true;
  bShowGreenProtection = false;
  bAVPShadowRemoval = true;
  bUseAdaptiveBackgroundGreen = true;
  pHairDetectBitmap.clear();
  bAdvancedHairDetectionON = false;
  oLightingMap.clear();

  // Loaded early because the default project's path and both start-up photo paths are taken from
  // this object below.
  oPLVInfo = std::make_unique<PLVInfo>();
  oPLVInfo->LoadPLVFile();
  oImageTexture = std::make_shared<ImageTexture>();
  oReflectionTexture = std::make_shared<ImageTexture>();
  oFrame = std::make_shared<ImageFrame>();
  oFrameOverlay = std::make_shared<ImageFrame>();

  // Both buffers get all their items at once; the two counts start at zero, so none of these blank
  // items counts as recorded.
  pReplayBuffer.assign(kReplayBufferItems, ReplayItem{});
  pReplaySavedBuffer.assign(kReplayBufferItems, ReplayItem{});
  iReplayBufferCount = 0;
  iReplayBufferSavedCount = 0;
  bBatchReviewActive = false;
  iNextGalleryItem = 0;
  iGalleryCount = 0;
  bChangeImageSize = false;

  LoadImageSizesFromXML();
  LoadPrinterTemplatesFromXML();

  ClearTempFiles();

  myGalleryNames.clear();
  myFileNames.clear();

  // The layers must exist before the default project is loaded and before ChangeImageSize gives
  // them buffers.
  pForegroundBitmapInfo = std::make_unique<BitmapInfo>();
  pBackgroundBitmapInfo = std::make_unique<BitmapInfo>();
  pCombinedBitmapInfo = std::make_unique<BitmapInfo>();
  pForegroundBitmapInfo->iBitmapType = 0;
  pBackgroundBitmapInfo->iBitmapType = 1;
  pCombinedBitmapInfo->iBitmapType = 2;

  // One request ahead of the worker, so that it renders the start-up images as soon as it starts.
  iCurrentThreadCount = 1;
  iNewThreadCount = 2;

  // Raised before the paths are set below, which is harmless while no worker runs to act on the
  // flags.
  pForegroundBitmapInfo->bOrgFileChange = true;
  pBackgroundBitmapInfo->bOrgFileChange = true;
  pCombinedBitmapInfo->bHaveBaseGreen = false;
  pForegroundBitmapInfo->bFlipHorz = false;
  pBackgroundBitmapInfo->bFlipHorz = false;
  bShowOrgImage = false;
  iActiveBitmap = 0;

  // Clears every fixed label; only the first two get a style here, and the third is placed after
  // the default project is in.
  oFontLabelObject = {};
  const auto fixedLabel = [](FontObject& label, const char* size, const char* location, const char* color,
                             bool dropShadow) {
    label.sText = "";
    label.sFontName = "Arial";
    label.sLabelSize = size;
    label.sLocation = location;
    label.sFontColor = color;
    label.bDropShadow = dropShadow;
  };
  fixedLabel(oFontLabelObject[0], "Medium", "Top Center", "White", true);
  fixedLabel(oFontLabelObject[1], "Small", "Bottom Right", "Black", false);

  std::string whyNot;
  // A failed load changes nothing, so the defaults set above stay in force. The reason is kept
  // only when a default project is set; with an empty path it is dropped.
  if (!LoadImageStateFromXML(oPLVInfo->sDefaultPLVFilePath, kLoadEverything, &whyNot, LinkAtName::Follow) &&
      !oPLVInfo->sDefaultPLVFilePath.empty())
    defaultProjectFailure = std::move(whyNot);
  // No rendering thread exists yet: take the loaded objects over at once.
  adoptPendingObjects();

  // The third fixed label always starts at its absolute place, whatever the default project held.
  FontObject& absolute = oFontLabelObject[2];
  // Must follow the adoption above, which could otherwise overwrite this place with the project's
  // label.
  absolute.sLocation = "ABSOLUTE";
  absolute.xPos = 0.1;
  absolute.yPos = 0.2;

  qInfo("Path file Call %s.", oPLVInfo->sStartupFileForegroundPath.c_str());
  // The start-up photos are the user's own choice, kept in their settings.
  pForegroundBitmapInfo->setSourceImageFullPath(expandTilde(oPLVInfo->sStartupFileForegroundPath),
                                                LinkAtName::Follow);
  pBackgroundBitmapInfo->setSourceImageFullPath(expandTilde(oPLVInfo->sStartupFileBackgroundPath),
                                                LinkAtName::Follow);

  // Sized here whatever the default project asked for, so no request is left for the worker.
  ChangeImageSize();
  // Adopting the project's size may have raised this flag; left up, it would ask for the buffers
  // just made to be made again.
  bChangeImageSize = false;

  LoadLabelIconsAndSketchTextures();

  bNewOutputSize = true;

  if (!applicationExistsInDock()) addApplicationToDock();

  qInfo("System Info Loaded");
}

// Besides the layers, this leaves the output pixel sizes, textures, frames, catalogues and replay
// buffers untouched. Setting the size name therefore resizes nothing until ChangeImageSize runs.
void SystemInfo::ResetSystemInfo() {
  iCurrentTemplateIndex = -1;
  iActiveBitmap = 0;
  // Only the single backdrop colour gets a default; the cells of the 20 x 20 grid keep their
  // values.
  baseRed = 40;
  baseGreen = 135;
  baseBlue = 20;
  bTextPanelOpen = false;
  // Only the count drops to zero: the label objects stay in oFontObject.
  iFontObjectCount = 0;
  // -1 stands for no selection, since 0 is a valid index.
  iSelectedFontObject = -1;
  iSelectedImageObject = -1;
  sImageSizeName = "5x7 200 Vert";
  // When the constructor calls this, the size table is not loaded yet, so only the name can be
  // given and the index stays -1.
  iSelecteImageSize = -1;
  bSkipHiRes = false;
  bNewOutputSize = false;
  bBackgroundFrozen = false;
  bLightingForceCompute = false;
  bEventModeAcvtive = false;
  bEventModeShowing = false;
  bHaveGallery = false;
  bProcessingGallery = false;
  bProcessingAdjGallery = false;
  iNextGalleryItem = 0;
  iGalleryCount = 0;
  iNextAdjGalleryItem = -1;
  iAdjGalleryCount = 12;
  sEventEmail = "";
  // The canvas goes together with its index, set to -1 above, and its sizes, so none of them
  // describes a canvas that is gone.
  pBitmapTemplateData.reset();
  iTemplatePixelWidth = 0;
  iTemplatePixelHeight = 0;

  bEZCombine = true;
  iMacroHairColor = 4;
  iMacroTransparency = 2;
  iMacroShadows = 1;
  bMacroRemoveBackgroundGreen = bMacroRemoveGreenTint = bMacroRestoreGreen = bMacroRestoreMoreGreen = false;

  iSliderClipTop = iSliderClipBottom = iSliderClipRight = iSliderClipLeft = 0;
  iSliderNoise = 0;
  bUseBlueLogic = false;
  bAdvancedBlending = true;
  bShowOrgImage = bShowBright = false;
  bOutputTransparency = false;
  iForegroundOutputMode = iBackgroundOutputMode = 0;
  bShowAlpha = false;

  iHaveShadow = 1;
  iSliderShadowRightLeft = iSliderShadowUpDown = iSliderShadowBase = iSliderFloorBaseAngle = 0;
  iSliderShadowBlack = iSliderFloorSkew = iSliderShadowScale = iSliderShadowTransparency = 0;
  iSliderShadowBlur = iSliderVRoomRight = iSliderVRoomLeft = iSliderVRoomTransparency = 0;
  // An int despite its prefix, like bShowSkinSelection and bSmoothBlendOrg below.
  bCheckShowBaseline = 0;
  iCheckShadowBehind = 0;
  iShadowMode = 0;

  dSliderBlur = 0;
  dSliderForegroundBlur = 0;
  iSliderForegroundThreshold = 0;

  bHaveBackgroundOverlay = bHaveForegroundOverlay = bHaveFrameOverlay = false;
  sBackgroundOverlay = sForegroundOverlay = sFrameOverlay = "";

  iBlendEdges = 20;

  // Off, yet the sliders get non-zero values, so switching the reflection on starts from these.
  bHaveReflection = false;
  iSliderReflectionScale = 75;
  iSliderReflectionSkew = 75;
  iSliderReflectionSkewBase = 30;
  iSliderReflectionRippleHeight = 20;
  iSliderReflectionTransparency = 60;

  iLightingMode = 0;
  iLightingSliderXLoc = 100;
  iLightingSliderYLoc = 100;
  iLightingSliderAngle = 0;
  iLightingSliderSize = 100;
  iLightingSliderStartLight = 70;
  iLightingSliderEndLight = 0;
  iLightingApplyTo = 3;

  bOutputSilhouette = false;
  iSilhouetteRed = iSilhouetteGreen = iSilhouetteBlue = 0;
  sSilhouetteFileName = "";
  iSliderlSilhouetteX = 50;
  iSliderlSilhouetteY = 50;

  bStarFilerTurnOn = false;
  bStarFilterShowSelected = false;
  iStarFilterBrightLightThreshold = iStarFilterMaxArea = iStarFilterWidth = 0;
  iStarFilterSize = iStarFilterNumberOfPoints = iStarFilterStartingAngle = 0;

  iGlobalSmoothingLambda = 0;
  // Mode 0 is off, so the lambda above has no effect until a mode is chosen.
  iGlobalSmoothingMode = 0;

  iSmoothMode = 0;
  iColorDelta = iNumberOfSamples = iRedRequired = iSmoothNoise = iMakeup = 0;
  bShowSkinSelection = 0;
  bComputeSkinColor = false;
  bSmoothBlendOrg = 0;

  iCartoonEffectType = 0;
  iSliderCartoonEffectsWidth = iSliderCartoonEffectSmoothing = 0;
  iSliderCartoonDespeckle = iSliderCartoonSketchContrast = 0;
}

void SystemInfo::setBatchReviewActive(const std::string& path) {
  bBatchReviewActive = true;
  sBatchReviewFileSavePath = path;
  // The button is null until the window exists; the review state is recorded either way.
  if (pSaveButton != nullptr) pSaveButton->setSaveTitle("Save to Batch");
}

// The save path of the last review stays in place, so check the flag before using it.
void SystemInfo::setBatchReviewNotActive() {
  bBatchReviewActive = false;
  if (pSaveButton != nullptr) pSaveButton->setSaveTitle("Save");
}

LightingSettings lightingSettings(const SystemInfo& composition) {
  // The values are matched by position, so their order must follow the fields of LightingSettings;
  // two swapped sliders would still compile.
  LightingSettings light{composition.iLightingMode,           composition.iLightingSliderStartLight,
                         composition.iLightingSliderEndLight, composition.iLightingSliderAngle,
                         composition.iLightingSliderSize,     composition.iLightingSliderXLoc,
                         composition.iLightingSliderYLoc,     {}};
  // In other modes the keying keeps its defaults, so moving a keying slider does not change the
  // lighting settings there.
  if (light.mode == 4) light.keying = subjectKeying(composition);
  return light;
}

// Takes no lock itself: the caller must keep writers out for the fields to belong to one moment.
SubjectKeying subjectKeying(const SystemInfo& composition) {
  SubjectKeying keying;
  // The grids are copied whole, 400 cells each, so a later backdrop estimate does not alter the
  // result.
  keying.gridRed = composition.iBaseRedArray;
  keying.gridGreen = composition.iBaseGreenArray;
  keying.gridBlue = composition.iBaseBlueArray;
  keying.baseGreen = composition.baseGreen;
  // These sliders are read from the combined layer, not the foreground they act on; the layer must
  // exist.
  const BitmapInfo& combined = *composition.pCombinedBitmapInfo;
  keying.adjustBaseGreen = combined.sliderAdjustBaseGreen;
  keying.removeGreenAreas = combined.sliderRemoveGreenAreas;
  keying.restoredDarkAreas = combined.sliderRestoredDarkAreas;
  keying.greenTintAreas = combined.sliderGreenTintAreas;
  keying.transparencyAdjustment = combined.sliderTransparentcyAdjustment;
  keying.whiteBalance = combined.sliderWhiteBalance;
  keying.clipTop = composition.iSliderClipTop;
  keying.clipBottom = composition.iSliderClipBottom;
  keying.clipRight = composition.iSliderClipRight;
  keying.clipLeft = composition.iSliderClipLeft;
  keying.showOriginal = composition.bShowOrgImage;
  keying.blueLogic = composition.bUseBlueLogic;
  return keying;
}

}  // namespace plovik
