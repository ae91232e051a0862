/*
 * Carries a user's file choice into the composition: a typical action asks for a path through the
 * dialogs, remembers it in the settings, changes the SystemInfo, tells the panels and ends with
 * StartUpdate. A cancelled source panel ends its action before any of that. The helpers at the top
 * map an effect image or an overlay kind to the field that stores it. Opening and saving meet in
 * the composition's flags: with bLightroomActive or bBatchReviewActive set, saveImage already has
 * its target; otherwise it asks through savePanel, which leaves the answer in imageSaveURL_.
 */
#include "workflows/files/FileActions.h"

#include <QtGlobal>
#include <algorithm>
#include <filesystem>
#include <system_error>

#include "model/looks/ColorPreset.h"
#include "model/looks/FontObjectList.h"
#include "platform/Alerts.h"
#include "platform/Paths.h"
#include "workflows/files/ForegroundOpening.h"
#include "workflows/files/OverlaySearch.h"
#include "workflows/files/SaveTarget.h"
#include "workflows/files/SourceFileTypes.h"
#include "workflows/files/StartFolder.h"

namespace plovik {

namespace fs = std::filesystem;

namespace {

struct EffectPicker {
  const char* title;
  const char* folder;  // below ~/Pictures/Plovik
  // A function instead of a stored reference: the object that holds the field is looked up only
  // when loadEffectImage calls this, under the settings lock.
  std::string& (*field)(SystemInfo&);
};

EffectPicker effectPicker(EffectImage image) {
  switch (image) {
    case EffectImage::Frame:
      return {"Select Image", "", [](SystemInfo& si) -> std::string& { return si.oFrame->sFrameImagePath; }};
    case EffectImage::Silhouette:
      return {"Select Silhouette Image", "FrameAndSilhouetteBackgrounds",
              [](SystemInfo& si) -> std::string& { return si.sSilhouetteFileName; }};
    case EffectImage::FrameTexture:
      return {"Select Image", "Texture",
              [](SystemInfo& si) -> std::string& { return si.oFrame->oTexture.sTextureFileName; }};
    case EffectImage::ReflectionTexture:
      return {"Select Image", "Texture",
              [](SystemInfo& si) -> std::string& { return si.oReflectionTexture->sTextureFileName; }};
    case EffectImage::FrameOverlay:
      return {"Select Image", "",
              [](SystemInfo& si) -> std::string& { return si.oFrameOverlay->sFrameImagePath; }};
    case EffectImage::FrameOverlayTexture:
      return {"Select Image", "Texture",
              [](SystemInfo& si) -> std::string& { return si.oFrameOverlay->oTexture.sTextureFileName; }};
    // Leaves the switch for the return below it, so the function still returns a picker for a
    // value outside the enum.
    case EffectImage::Texture:
      break;
  }
  return {"Select Image", "Texture",
          [](SystemInfo& si) -> std::string& { return si.oImageTexture->sTextureFileName; }};
}

const char* overlayTitle(OverlayKind kind) {
  switch (kind) {
    case OverlayKind::Frame:
      return "Select Frame Overlay";
    case OverlayKind::Foreground:
      return "Select Forground Overlay";
    case OverlayKind::Background:
      break;
  }
  return "Select Background Overlay";
}

// Switches the overlay on and stores its path. The caller requests the pass, so several overlays
// can be set for a single one.
void setOverlay(SystemInfo& si, OverlayKind kind, const std::string& path) {
  switch (kind) {
    case OverlayKind::Frame:
      si.bHaveFrameOverlay = true;
      setShared(si.sFrameOverlay, path);
      return;
    case OverlayKind::Foreground:
      si.bHaveForegroundOverlay = true;
      setShared(si.sForegroundOverlay, path);
      return;
    case OverlayKind::Background:
      si.bHaveBackgroundOverlay = true;
      setShared(si.sBackgroundOverlay, path);
      // The background overlay is drawn into the background layer, which must be rebuilt.
      si.pBackgroundBitmapInfo->bScaleChange = true;
      return;
  }
}

std::string fileName(const std::string& path) { return fs::path(path).filename().string(); }

std::string colorPresetFolder() { return homeResourceDir() + "/Color Presets/"; }

}  // namespace

FileActions::FileActions(SystemInfo& composition, FileDialogs& dialogs, FileActionPanels& panels)
    : si_(composition), dialogs_(dialogs), panels_(panels), plvImagePath_(homeDir() + "/Pictures/Plovik/") {}

std::optional<std::string> FileActions::selectImageToOpen(const std::string& title,
                                                          const std::string& startLocation) {
  return dialogs_.openFile({title, panelStart(startLocation), sourceFileTypes(), true});
}

// The error_code overload of is_directory does not throw: a path that cannot be examined counts as
// no folder and is returned, and the loading that follows has to deal with it.
std::optional<std::string> FileActions::chooseFile(const std::string& title,
                                                   const std::string& startLocation) {
  const auto chosen = selectImageToOpen(title, startLocation);
  if (!chosen) return std::nullopt;
  std::error_code error;
  if (!fs::is_directory(*chosen, error)) return chosen;
  showAlert("Could not open the folder " + fileName(*chosen), "Choose an image file in it.");
  return std::nullopt;
}

std::string FileActions::panelStart(const std::string& remembered) const {
  return panelStartLocation(remembered, si_.pForegroundBitmapInfo->sSourceImageFullPath);
}

// On confirmation the full path goes to imageSaveURL_ and its folder to sSavePath, which is
// written to the settings at once: "/a/b/c.jpg" leaves "/a/b" as the next start folder. A cancel
// returns false and leaves both as they were.
bool FileActions::savePanel(const std::string& proposedName) {
  PLVInfo& settings = *si_.oPLVInfo;
  const auto chosen = dialogs_.saveFile(panelStart(settings.sSavePath), proposedName);
  if (!chosen) return false;
  imageSaveURL_ = *chosen;
  settings.sSavePath = fs::path(*chosen).parent_path().string();
  saveSettings();
  return true;
}

void FileActions::saveSettings() { si_.oPLVInfo->SavePLVFile(); }

// Without a default project this does nothing. A failed load is reported here and not returned, so
// the callers carry on with the file the user chose.
void FileActions::loadDefaultProject(int mode) {
  const std::string& path = si_.oPLVInfo->sDefaultPLVFilePath;
  std::string whyNot;
  if (!path.empty() && !si_.LoadImageStateFromXML(path, mode, &whyNot, LinkAtName::Follow))
    showProjectNotOpened(path, whyNot);
}

void FileActions::loadForeground() {
  const auto chosen = chooseFile("Select Foreground File", si_.oPLVInfo->sForegroundPath);
  if (chosen) openForeground(*chosen);
}

void FileActions::openForeground(const std::string& path) {
  endForegroundWork(si_);
  // Remembered before anything is opened, so the next panel starts here even when the project
  // turns out to be unreadable. That failure returns below without requesting a pass.
  si_.oPLVInfo->sForegroundPath = path;
  saveSettings();

  if (isProjectPath(path)) {
    std::string whyNot;
    // The user named this file: a link they made to a project is theirs to follow.
    if (!openProjectInFull(si_, path, panels_, LinkAtName::Follow, &whyNot)) {
      showProjectNotOpened(path, whyNot);
      return;
    }
  } else {
    if (panels_.resetOnForeground()) {
      // Free labels, a cast shadow and a background overlay are baked into the background layer: when
      // the reset drops any of them, the background is rebuilt from its source.
      const bool bakedIn = si_.iFontObjectCount > 0 || si_.iHaveShadow > 1 || si_.bHaveBackgroundOverlay;
      // bakedIn has to be computed before this call, because the load can replace the labels,
      // shadow and overlay it looks at. The photo is taken after it, so that the chosen file has
      // the last word over the default project.
      loadDefaultProject(kLoadAllButBackground);
      if (bakedIn) si_.pBackgroundBitmapInfo->bOrgFileChange = true;
      panels_.updateAllUI();
    }
    takeForegroundImage(si_, path, panels_, LinkAtName::Follow);
  }
  si_.StartUpdate();
}

void FileActions::loadBackground() {
  PLVInfo& settings = *si_.oPLVInfo;
  const auto chosen = chooseFile("Select Background File", settings.sBackgroundPath);
  if (!chosen) return;
  settings.sBackgroundPath = *chosen;
  saveSettings();
  // The reset comes before the new source is set; in the other order the default project's
  // background could replace the photo just chosen.
  if (panels_.resetOnBackground()) {
    loadDefaultProject(kLoadBackgroundOnly);
    panels_.updateAllUI();
  }
  si_.pBackgroundBitmapInfo->setSourceImageFullPath(*chosen, LinkAtName::Follow);
  si_.pBackgroundBitmapInfo->bOrgFileChange = true;
  si_.bShowOrgImage = false;
  si_.StartUpdate();
}

// Picks the target in order of precedence: a hand-over writes over its own source, a review writes
// to its result path, and only a plain save opens the panel. Both flags are read into locals at
// the start, so the later steps follow the same case whatever the calls in between change.
void FileActions::saveImage() {
  const bool handedOver = si_.bLightroomActive;
  const bool review = !handedOver && si_.bBatchReviewActive;
  std::string path;
  if (handedOver) {
    path = si_.pForegroundBitmapInfo->sourceImageFullPath();
  } else if (review) {
    path = si_.sBatchReviewFileSavePath;
  } else {
    const std::string proposed = proposedSaveName(si_.pForegroundBitmapInfo->sourceImageFullPath(),
                                                  si_.oPLVInfo->sPrefix, si_.bOutputTransparency);
    if (!savePanel(proposed)) return;
    path = imageSaveURL_;
  }

  // Image and project share basePath: with "/a/shot" the project becomes "/a/shot.plv", and the
  // image gets the extension of its file type. The project is written first, but its failure is
  // held back until the image is known to be saved.
  const SaveTarget target = saveTargetFor(path);
  const std::string project = target.basePath + ".plv";
  // A handed-over photo goes back alone: its project would land beside the other application's files.
  const bool projectFailed = !handedOver && si_.oPLVInfo->bAutoPLVSave && !si_.saveImageStateToXML(project);
  // A failed write keeps the hand-over and the review open, so that the user can try again. Its alert
  // (the folder cannot be written) tells of the project as well.
  if (!si_.saveImageToDisk(target.basePath + extensionFor(target.fileType), target.fileType,
                           kExportFullResolution))
    return;
  if (projectFailed)
    showAlert("Could not save the project " + fileName(project), "The image is saved without it.");
  endHandOver(si_);
  if (!review) return;

  // The mask is written while the review is still active, and the panels are told last, so the
  // page reloads after both the mask and the end of the review.
  saveReviewMask(si_, si_.sBatchReviewFileSavePath, target.fileType);
  si_.setBatchReviewNotActive();
  panels_.reviewResultSaved();
}

// Starts in the picker's fixed folder each time and remembers no path. There is no StartUpdate
// here because the panel requests the pass once it has loaded the image; it is called after the
// inner block has released the lock.
void FileActions::loadEffectImage(EffectImage image) {
  const EffectPicker picker = effectPicker(image);
  const auto chosen = chooseFile(picker.title, homeResourceDir() + "/" + picker.folder);
  if (!chosen) return;
  {
    // The field may lie in an object that the rendering thread swaps in under this lock.
    std::lock_guard lock(settingsMutex());
    picker.field(si_) = *chosen;
  }
  panels_.effectImageChosen(image);
}

void FileActions::loadImage() {
  PLVInfo& settings = *si_.oPLVInfo;
  const auto chosen = chooseFile("Select Image", settings.sImagePath);
  if (!chosen) return;
  settings.sImagePath = *chosen;
  saveSettings();
  const std::shared_ptr<FontObject> label = fontObjectAt(si_, si_.iSelectedImageObject);
  // The path is already remembered at this point, so a choice made without an image label still
  // moves the panel's next start.
  if (!label || !label->isImage) return;
  // A rendering thread may be drawing the label: a changed copy takes its place.
  auto chosenLabel = std::make_shared<FontObject>(*label);
  chosenLabel->sText = *chosen;
  if (replaceFontObject(si_, label, chosenLabel) < 0) return;
  panels_.labelImageChosen(*chosenLabel);
  si_.StartUpdate();
}

void FileActions::loadOverlay(OverlayKind kind) {
  PLVInfo& settings = *si_.oPLVInfo;
  const auto chosen = chooseFile(overlayTitle(kind), settings.sOverlayDir);
  if (!chosen) return;
  // Holds the chosen file itself, not its folder; a panel can start at a file and open its folder
  // with it selected.
  settings.sOverlayDir = *chosen;
  saveSettings();
  setOverlay(si_, kind, *chosen);
  panels_.updateOverlayUI();
  si_.StartUpdate();
}

// The chosen file only supplies the name to look for; the search runs below plvImagePath_,
// wherever that file lies. A kind with no match keeps the overlay it had.
void FileActions::loadAutomaticOverlays() {
  PLVInfo& settings = *si_.oPLVInfo;
  const auto chosen = chooseFile("Select Overlay", settings.sOverlayDir);
  if (!chosen) return;
  settings.sOverlayDir = *chosen;
  saveSettings();
  sAutomaticName_ = automaticOverlayName(*chosen);
  const OverlayMatches found = findAutomaticOverlays(plvImagePath_, sAutomaticName_);
  if (found.frame) setOverlay(si_, OverlayKind::Frame, *found.frame);
  if (found.foreground) setOverlay(si_, OverlayKind::Foreground, *found.foreground);
  if (found.background) setOverlay(si_, OverlayKind::Background, *found.background);
  panels_.updateOverlayUI();
  si_.StartUpdate();
}

void FileActions::saveColorPresets() {
  PLVInfo& settings = *si_.oPLVInfo;
  const std::string savePath = settings.sSavePath;
  std::error_code error;
  fs::create_directories(colorPresetFolder(), error);
  // savePanel takes its start folder from sSavePath, so the presets folder is lent to it for this
  // one call.
  settings.sSavePath = colorPresetFolder();
  const bool chosen = savePanel("");
  // The presets folder is only where this panel starts: images keep being saved where they were.
  settings.sSavePath = savePath;
  if (!chosen) return;
  // A confirmed savePanel has already written the settings with the presets folder in them; this
  // second write puts the restored image folder back on disk.
  saveSettings();
  const std::string path = colorPresetPath(imageSaveURL_);
  // The namespace is spelled out because the member function of the same name hides the free one
  // inside this class.
  if (!plovik::saveColorPresets(si_, path))
    showAlert("Could not save the color preset " + fileName(path), "Check the folder's write permissions.");
}

void FileActions::loadColorPresets() {
  // foldersToo stays false in this request, so the answer needs no folder check like the one in
  // chooseFile.
  const auto chosen = dialogs_.openFile({"Load Color Presets", panelStart(colorPresetFolder()), {"pre"}});
  if (chosen && !plovik::loadColorPresets(si_, *chosen))
    showAlert("Could not load the color preset " + fileName(*chosen),
              "The file is missing or holds no settings for this layer. Nothing was changed.");
  panels_.refreshLayerPanels(si_.iActiveBitmap);
  si_.StartUpdate();
}

void FileActions::showPLVHelp() { panels_.showHelp(); }

void FileActions::facebookBack() { panels_.socialPageBack(); }

void FileActions::openHandedOverFiles(const HandOver& handOver) {
  qInfo("Files dragged on: %zu", handOver.paths.size());
  // Every file that cannot be opened is named; the first that can opens.
  std::optional<std::string> first;
  // The loop goes on after a usable file is found, so that later missing ones are still named. For
  // missing.jpg, a.jpg and b.jpg, an alert names the first, a.jpg opens and b.jpg is only logged.
  for (const std::string& path : handOver.paths) {
    std::error_code error;
    if (!fs::is_regular_file(path, error)) {
      showAlert("Could not open " + path,
                fs::exists(path, error) ? "It is not a file." : "The file does not exist.");
    } else if (!first) {
      first = path;
    } else {
      qInfo("Only the first file opens; %s is left", path.c_str());
    }
  }
  if (!first) return;
  if (!handOver.editInPlace) {
    openForeground(*first);
  } else if (isProjectPath(*first)) {
    showAlert("Could not edit " + fileName(*first) + " in place",
              "Only images can be edited in place; open the project as usual instead.");
    return;
  } else {
    // Asked for explicitly: the next save writes the composite back into this file.
    si_.pForegroundBitmapInfo->setSourceImageFullPath(*first, LinkAtName::Follow);
    si_.pForegroundBitmapInfo->bOrgFileChange = true;
    // saveImage tests this flag before the others and then takes its path from the source set
    // above, without a panel. A project is turned away earlier because that save would write an
    // image over it.
    si_.bLightroomActive = true;
    si_.StartUpdate();
  }
  panels_.raiseMainWindow();
}

}  // namespace plovik
