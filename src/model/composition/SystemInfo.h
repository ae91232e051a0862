#pragma once
// The state of one composition and the context of the rendering engine: output size, the three image
// layers, labels, textures and frames, the size and template catalogues, every keying, effect and
// workflow setting, the backdrop estimate, the editor's replay buffers and the two update counters.
//
// Fields are public and read and written directly by every subsystem. Their names are the element
// names of the project file; keep their spelling, typos included.
//
// Threads: the main thread writes settings and then calls StartUpdate; the rendering thread reads them
// during a pass, following the rule of model/SettingsLock.h.
//
// Every field starts at zero, false or empty; the constructor sets the defaults. The object is large
// (the catalogues hold their entries): create it on the heap.
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "model/ImageFileType.h"
#include "model/PixelBuffer.h"
#include "model/Relaxed.h"
#include "model/SettingsLock.h"
#include "model/catalogues/ImageSize.h"
#include "model/composition/BitmapInfo.h"
#include "model/composition/CompositeMarks.h"
#include "model/composition/KeptLightMap.h"
#include "model/composition/PendingProject.h"
#include "model/composition/ProFeaturesLink.h"
#include "model/composition/ReplayItem.h"
#include "model/composition/SaveButton.h"
#include "model/looks/FontObject.h"
#include "model/looks/ImageFrame.h"
#include "model/looks/ImageTexture.h"
#include "model/looks/LabelText.h"
#include "model/settings/PLVInfo.h"
#include "platform/GuardedRead.h"
#include "platform/WakeSignal.h"

namespace plovik {

constexpr int kHairColorBins = 10;

// Modes of LoadImageStateFromXML.
enum ImageStateLoadMode : int {
  kLoadEverything = 1,
  kLoadAllButBackground = 2,
  kLoadBackgroundOnly = 3,
};

class SystemInfo {
 public:
  // Builds a composition: defaults, settings file, catalogues, temporary folder, layers, labels,
  // default project, start-up sources, buffers, resources and desktop entry, in that order.
  SystemInfo();
  SystemInfo(const SystemInfo&) = delete;
  SystemInfo& operator=(const SystemInfo&) = delete;

  // Sets the defaults of the composition and of its keying and effect settings.
  void ResetSystemInfo();
  // Requests a pass and wakes the rendering thread from its idle wait. Returns at once.
  void StartUpdate() {
    iNewThreadCount.fetch_add(1);
    idleWake.notify();
  }

  // A review result is open: saving writes back to path.
  void setBatchReviewActive(const std::string& path);
  void setBatchReviewNotActive();

  // A copy of sImageSizeName, which the rendering thread may change.
  std::string imageSizeName() const { return sharedCopy(sImageSizeName); }
  // The size name the composition will have once the rendering thread adopted the last load's size.
  std::string newestImageSizeName() const;

  // Output size and layer buffers, on the thread that renders the composition. ChangeImageSize
  // derives the sizes from the selected size entry and reallocates every layer's buffers. An entry
  // without area or above kMaxOutputPixels (told to the user) is refused: the size last applied stays,
  // its name, index and pixel sizes included, so they describe the buffers.
  void ChangeImageSize();
  // One layer's two buffers (and the hair-detect buffer) for the current sizes; a buffer that cannot
  // be had is left empty.
  void ChangeOutputSize(BitmapInfo& layer);
  // Draws the layer's decoded source at its placement and zoom over the backdrop colour into the
  // preview, then the full-resolution buffer, and stores fOrgScale.
  void ChangeBitmapScale(BitmapInfo& layer);
  // The white 600 dpi canvas of a print template, unless it is the one already prepared.
  void ChangeTemplateBitmap(int templateIndex);
  // Decodes the layer's source into orgBitmapData. Returns true when it was decoded; on failure the
  // layer keeps its previous picture and goes back to that picture's path, and a file the image
  // decoder cannot read is told to the user.
  bool ChangeOrgBitmap(BitmapInfo& layer);
  // True when every layer has both buffers, each of the output size: only then may a pass index them.
  bool buffersMatchOutputSize() const;

  // Project file (".plv"): writes the whole composition, replacing any file at path. Objects a load
  // left for adoption are not yet part of it, unless includePending: then the file holds the
  // composition as the rendering thread's next adoption will leave it. Returns false (logged) when
  // the file was not written.
  bool saveImageStateToXML(const std::string& path, bool includePending = false) const;
  // Reads a project in one of the ImageStateLoadMode modes; any other mode acts as
  // kLoadAllButBackground. Settings and layers change at once; labels, textures, frames, the output
  // size, the free-label count and the selections wait for adoptPendingObjects, so a running pass never
  // sees them change. Returns false (logged) and changes nothing when the file cannot be read as a
  // project (no ImageState with a SystemInfo element); whyNot, when given, then receives the reason in
  // a sentence for the user. The caller raises bOrgFileChange on the layers to decode and requests a
  // pass. A link at path is followed only when the user named the file (link Follow).
  bool LoadImageStateFromXML(const std::string& path, int iLoadMode, std::string* whyNot = nullptr,
                             LinkAtName link = LinkAtName::Refuse);
  // Swaps in what the loads since the last call left. The rendering thread calls it at the start of
  // each cycle, and right after a load of its own. A changed output size raises bChangeImageSize and
  // bNewOutputSize; the buffers are reallocated by ChangeImageSize, never here. Answers whether labels,
  // textures or frames came, whose panels then show them.
  bool adoptPendingObjects();
  // Output-size and print-template lists.
  void LoadImageSizesFromXML();
  bool SaveCustomImageSizesFromXML();
  void LoadPrinterTemplatesFromXML();
  bool SaveCustomPrinterTemplates();
  // Writes the combined layer at full (res 1) or preview resolution as an ImageFileType, replacing
  // path only when the whole file is written. Returns false on failure; an unknown type or a file that
  // cannot be written also shows the export alert.
  bool saveImageToDisk(const std::string& path, int fileType, int res);
  // Makes the composite the background and the foreground a uniform colour, at both resolutions.
  void FreezeToBackground();
  // The freeze button and the clear button, and the rendering thread serving them: each is one step
  // under the settings lock, so whichever button was clicked last decides whether the background ends
  // frozen. A request is served by FreezeToBackground at the end of the next full pass that no newer
  // request interrupted.
  void requestFreeze();
  void clearFreeze();
  // Rendering thread: freezes the composite when a freeze is asked for, and says whether it did.
  bool freezeIfRequested();
  enum class FreezeState { None, Waiting, Frozen };
  // Waiting while a request is not served yet, whether or not the background is frozen already.
  FreezeState freezeState() const;
  // After a freeze: every effect that acts on the whole composite or on the background's look is
  // switched off and the background's look made neutral, so the next pass does not apply it a second
  // time to a picture that already holds it. Labels and overlays keep theirs.
  void switchOffFrozenEffects();
  // Temporary folder and desktop entry.
  void ClearTempFiles();
  // myFileNames becomes the full paths of the JPEG, TIFF and PNG files directly in folder, sorted by
  // name (none when it cannot be listed).
  void CreateListOfFilesInFolder(const std::string& folder);
  bool applicationExistsInDock();
  void addApplicationToDock();
  // Label icons and sketch textures from the home folder's resources.
  void LoadLabelIconsAndSketchTextures();

  // --- Links and owned objects ---
  std::unique_ptr<PLVInfo> oPLVInfo;
  // The control window's Save button; nullptr until the window exists.
  SaveButton* pSaveButton = nullptr;
  // The production controller; nullptr until it has the main composition.
  std::atomic<ProFeaturesLink*> idProFeaturesController{nullptr};

  // --- Output size (saved) ---
  Relaxed<double> dOutputImageWidthInInches = 0, dOutputImageHeightInInches = 0;
  std::string sImageSizeName;
  Relaxed<int> iSelecteImageSize = 0;
  Relaxed<int> iOutputImageDPI = 0;
  Relaxed<int> iOutputPixelWidth = 0, iOutputPixelHeight = 0;
  Relaxed<int> iOutputImageLowResDPI = 0;
  Relaxed<int> iOutputPixelLowResWidth = 0, iOutputPixelLowResHeight = 0;
  Relaxed<double> dOrgImageScale = 0, dImageSliderScale = 0;

  // --- Catalogues and print-template canvas ---
  std::array<ImageSize, kMaxImageSizes> oImageSize{};
  int iImageSizeCount = 0;
  std::array<PrinterPage, kMaxPrinterPages> oPrinterPages{};
  int iPrinterPageCount = 0;
  int iCurrentTemplateIndex = 0;
  int iTemplateImageDPI = 0;
  int iTemplatePixelWidth = 0, iTemplatePixelHeight = 0;
  PixelBufferPtr pBitmapTemplateData;

  // --- Layers ---
  std::unique_ptr<BitmapInfo> pForegroundBitmapInfo;
  std::unique_ptr<BitmapInfo> pBackgroundBitmapInfo;
  std::unique_ptr<BitmapInfo> pCombinedBitmapInfo;
  Relaxed<int> iActiveBitmap = 0;

  // --- Update protocol and change requests ---
  std::atomic<int> iCurrentThreadCount{0};
  std::atomic<int> iNewThreadCount{0};
  std::atomic<bool> bChangeImageSize{false};
  std::atomic<bool> bNewOutputSize{false};
  std::atomic<bool> bBackgroundFrozen{false};
  // Raised by the freeze button (requestFreeze): the rendering thread freezes the pair of the next full
  // pass that ends with no newer request, then switches the frozen effects off.
  std::atomic<bool> bFreezeRequested{false};
  std::atomic<bool> bSkipHiRes{false};
  std::atomic<bool> bShowLowRes{false};
  std::atomic<bool> bWaitForTextupdate{false};
  std::atomic<bool> bLightingForceCompute{false};
  std::atomic<bool> bTextPanelOpen{false};
  std::atomic<bool> bEventModeShowing{false};
  // Ends the rendering thread's idle wait early; StartUpdate notifies it.
  WakeSignal idleWake;
  // The mouse-down flag of the image view that shows this composition, set by the thread that renders
  // it; while it is raised the full-resolution buffers are not drawn. nullptr when no view shows it.
  std::atomic<const std::atomic<bool>*> pViewMouseDown{nullptr};

  // --- Labels ---
  std::array<FontObject, kFixedLabels> oFontLabelObject{};
  std::array<std::shared_ptr<FontObject>, kMaxFontObjects> oFontObject{};
  Relaxed<int> iFontObjectCount = 0;
  Relaxed<int> iSelectedFontObject = 0, iSelectedImageObject = 0;
  // The free text label last laid out for this composition's rendering thread.
  LabelTextSlot myTextStorage;

  // --- Backdrop estimate: one colour and a 20 x 20 grid (cell = 20 x row + column) ---
  double baseRed = 0, baseGreen = 0, baseBlue = 0;
  std::array<double, kBackdropGridCells> iBaseRedArray{}, iBaseGreenArray{}, iBaseBlueArray{};
  std::array<int, kBackdropGridCells> iBaseArrayCount{};

  // --- Workflow state ---
  std::atomic<bool> bHaveGallery{false};
  std::atomic<bool> bProcessingGallery{false};
  Relaxed<int> iNextGalleryItem = 0, iGalleryCount = 0;
  std::vector<std::string> myGalleryNames;
  std::string sOrgGalleryBackground, sHtml;
  std::atomic<bool> bHaveAdjGallery{false};
  std::atomic<bool> bProcessingAdjGallery{false};
  Relaxed<int> iNextAdjGalleryItem = 0, iAdjGalleryCount = 0;
  std::string sGalleryToViewPath;
  std::vector<std::string> myFileNames;
  // Why the default project could not be read when the composition was made; empty when it was, or
  // when none is set. Main thread.
  std::string defaultProjectFailure;
  std::atomic<bool> bBatchReviewActive{false};
  std::string sBatchReviewFileSavePath;
  std::string sEventEmail;
  Relaxed<int> iEventSaveMode = 0, iEventPrintCount = 0;
  std::atomic<bool> bEventModeAcvtive{false};
  std::atomic<bool> bLightroomActive{false};
  Relaxed<int> iSelectedAdjustment = 0, iSelectedEffect = 0;

  // The last whole full-resolution composite handed to the image view (or the open editor's): drawn by
  // panels, mailed and printed while a pass writes the layer buffers. Main thread.
  PixelBufferPtr pShownComposite;

  // The brush editor's marks in the combined layer, lifted while the composite is saved or printed;
  // set by the editor of the main image view, which the composition outlives.
  CompositeMarks* pCompositeMarks = nullptr;

  // --- Replay buffers ---
  // Appends one item to the recording; past kReplayBufferItems items it is dropped (false).
  bool AddReplayItem(std::int64_t type, std::int64_t v1, std::int64_t v2, std::int64_t v3, std::int64_t v4);
  std::vector<ReplayItem> pReplayBuffer;
  int iReplayBufferCount = 0;
  std::vector<ReplayItem> pReplaySavedBuffer;
  int iReplayBufferSavedCount = 0;

  // --- Resources loaded at construction (empty when a file is missing) ---
  PixelBufferPtr pTextIconEdit, pTextIconDelete;
  int iTextIconWidth = 0, iTextIconHeight = 0;
  PixelBufferPtr pPencil2, pPencil, pLightParchment;

  // --- Engine state held per composition ---
  bool bFoundHair = false;
  int iHairColorCount = 0;
  std::array<int, kHairColorBins> iHairColorBinRed{}, iHairColorBinGreen{}, iHairColorBinBlue{};
  std::vector<std::uint8_t> pHairDetectBitmap;
  // The shadow's coverage mask and the light map at each resolution (preview, full), kept from pass to
  // pass; a change of output size releases them.
  std::array<std::vector<std::uint8_t>, 2> oShadowMask;
  std::array<KeptLightMap, 2> oKeptLightMaps;
  // Raised by every write to the foreground layer's buffers (drawing it at its placement, smoothing it,
  // freezing, new buffers): the glow's light map, made from those pixels, is kept while it holds.
  Relaxed<std::uint64_t> foregroundGeneration = 0;
  std::vector<int> oLightingMap;
  int iNextSeed = 0;
  std::vector<int> xSeedList, ySeedList;
  int iFloodWidth = 0, iFloodHeight = 0, iFloodStride = 0, iFloodCount = 0;
  int iFillStackSize = 0, iFillStackMax = 0, iLargestFillStack = 0;

  // --- Keying macro ---
  Relaxed<bool> bEZCombine = false;
  Relaxed<int> iMacroHairColor = 0;
  Relaxed<int> iMacroTransparency = 0;
  Relaxed<int> iMacroShadows = 0;
  Relaxed<bool> bMacroRemoveBackgroundGreen = false, bMacroRemoveGreenTint = false,
                bMacroRestoreGreen = false, bMacroRestoreMoreGreen = false;

  // --- Keying and compositing ---
  Relaxed<int> iSliderClipTop = 0, iSliderClipBottom = 0, iSliderClipRight = 0, iSliderClipLeft = 0;
  Relaxed<int> iSliderNoise = 0;
  Relaxed<bool> bUseBlueLogic = false;
  Relaxed<bool> bUseAdaptiveBackgroundGreen = false;
  Relaxed<bool> bAVPShadowRemoval = false;
  Relaxed<bool> bAdvancedBlending = false;
  Relaxed<bool> bShowOrgImage = false, bShowBright = false;
  Relaxed<bool> bOutputTransparency = false;
  Relaxed<int> iForegroundOutputMode = 0, iBackgroundOutputMode = 0;
  Relaxed<bool> bShowAlpha = false;

  // --- Backdrop protection ---
  Relaxed<int> iGreenProtectMode = 0;
  Relaxed<int> iSliderBackgroundGreen = 0;
  Relaxed<int> iSliderProtectionRadius = 0;
  Relaxed<int> iSliderShirtProtection = 0;
  Relaxed<bool> bRemoveInsideBaseGreen = false;
  Relaxed<bool> bShowGreenProtection = false;

  // --- Hair model ---
  Relaxed<bool> bAdvancedHairDetectionON = false;

  // --- Cast shadow ---
  Relaxed<int> iHaveShadow = 0;
  Relaxed<int> iSliderShadowRightLeft = 0, iSliderShadowUpDown = 0, iSliderShadowBase = 0,
               iSliderFloorBaseAngle = 0, iSliderShadowBlack = 0, iSliderFloorSkew = 0,
               iSliderShadowScale = 0, iSliderShadowTransparency = 0, iSliderShadowBlur = 0,
               iSliderVRoomRight = 0, iSliderVRoomLeft = 0, iSliderVRoomTransparency = 0;
  Relaxed<int> bCheckShowBaseline = 0;
  Relaxed<int> iCheckShadowBehind = 0;
  Relaxed<int> iShadowMode = 0;

  // --- Blurs ---
  Relaxed<double> dSliderBlur = 0;
  Relaxed<double> dSliderForegroundBlur = 0;
  Relaxed<int> iSliderForegroundThreshold = 0;

  // --- Overlay images ---
  Relaxed<bool> bHaveBackgroundOverlay = false;
  std::string sBackgroundOverlay;
  Relaxed<bool> bHaveForegroundOverlay = false;
  std::string sForegroundOverlay;
  Relaxed<bool> bHaveFrameOverlay = false;
  std::string sFrameOverlay;

  // --- Edge blending ---
  Relaxed<int> iBlendEdges = 0;

  // --- Reflection ---
  Relaxed<bool> bHaveReflection = false;
  Relaxed<int> iSliderReflectionScale = 0, iSliderReflectionSkew = 0, iSliderReflectionSkewBase = 0,
               iSliderReflectionRippleHeight = 0, iSliderReflectionTransparency = 0;
  std::shared_ptr<ImageTexture> oReflectionTexture;

  // --- Lighting ---
  Relaxed<int> iLightingMode = 0;
  Relaxed<int> iLightingSliderXLoc = 0, iLightingSliderYLoc = 0, iLightingSliderAngle = 0,
               iLightingSliderSize = 0, iLightingSliderStartLight = 0, iLightingSliderEndLight = 0;
  Relaxed<int> iLightingApplyTo = 0;

  // --- Silhouette ---
  Relaxed<bool> bOutputSilhouette = false;
  Relaxed<int> iSilhouetteRed = 0, iSilhouetteGreen = 0, iSilhouetteBlue = 0;
  std::string sSilhouetteFileName;
  Relaxed<int> iSliderlSilhouetteX = 0, iSliderlSilhouetteY = 0;

  // --- Star filter ---
  Relaxed<bool> bStarFilerTurnOn = false;
  Relaxed<bool> bStarFilterShowSelected = false;
  Relaxed<int> iStarFilterBrightLightThreshold = 0, iStarFilterMaxArea = 0, iStarFilterWidth = 0,
               iStarFilterSize = 0, iStarFilterNumberOfPoints = 0, iStarFilterStartingAngle = 0;

  // --- Global smoothing: mode 0 off, 1 the foreground's buffers when redrawn, 2 the composite ---
  Relaxed<int> iGlobalSmoothingLambda = 0;
  Relaxed<int> iGlobalSmoothingMode = 0;

  // --- Skin smoothing ---
  Relaxed<int> iSmoothMode = 0;
  Relaxed<int> iColorDelta = 0, iNumberOfSamples = 0, iRedRequired = 0, iSmoothNoise = 0, iMakeup = 0;
  Relaxed<int> bShowSkinSelection = 0;
  Relaxed<bool> bComputeSkinColor = false;
  Relaxed<int> bSmoothBlendOrg = 0;

  // --- Cartoon and sketch looks ---
  Relaxed<int> iCartoonEffectType = 0;
  Relaxed<int> iSliderCartoonEffectsWidth = 0, iSliderCartoonEffectSmoothing = 0;
  Relaxed<int> iSliderCartoonDespeckle = 0, iSliderCartoonSketchContrast = 0;

  // --- Texture and frames ---
  std::shared_ptr<ImageTexture> oImageTexture;
  std::shared_ptr<ImageFrame> oFrame;
  std::shared_ptr<ImageFrame> oFrameOverlay;

 private:
  // The size table's index for a project's size name: the last entry of that name, else the file's
  // index when it is in the table, else the entry ChangeImageSize would use.
  int sizeIndexFor(const std::string& name, int fileIndex) const;
  // Puts back the output size ChangeImageSize last applied.
  void keepAppliedOutputSize();
  LoadedOutputSize outputSizeFields() const;
  // Under the settings lock.
  void setOutputSizeFields(const LoadedOutputSize& size);

  // The size the buffers were last made for; the rendering thread's alone.
  std::optional<LoadedOutputSize> appliedOutputSize_;

  // Under the settings lock.
  PendingProject pending_;
};

}  // namespace plovik
