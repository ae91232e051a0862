/*
 * Ends the state tied to the previous foreground and brings in a new image or a whole project
 * through the shared SystemInfo. Both opening functions finish in foregroundChanged, which drops
 * the old backdrop estimate. Neither calls endForegroundWork, so a caller that wants the old work
 * ended has to call it as well.
 */
#include "workflows/files/ForegroundOpening.h"

#include <filesystem>

#include "platform/Alerts.h"

namespace plovik {

namespace {
// A new foreground needs a new backdrop estimate, and its settings may have switched the green guard.
void foregroundChanged(SystemInfo& si, FileActionPanels& panels) {
  si.pCombinedBitmapInfo->bHaveBaseGreen = false;
  panels.setGreenGuardStatusVisible(si.iGreenProtectMode != 0);
}
}  // namespace

void endHandOver(SystemInfo& si) {
  // exchange clears the flag and tells whether it was set, so the title is reset only when a
  // hand-over really ends.
  if (si.bLightroomActive.exchange(false) && si.pSaveButton != nullptr) si.pSaveButton->setSaveTitle("Save");
}

void endForegroundWork(SystemInfo& si) {
  if (si.bBatchReviewActive) si.setBatchReviewNotActive();
  endHandOver(si);
  si.bHaveGallery = false;
  si.bHaveAdjGallery = false;
  si.bShowOrgImage = false;
}

void takeForegroundImage(SystemInfo& si, const std::string& path, FileActionPanels& panels, LinkAtName link) {
  si.pForegroundBitmapInfo->setSourceImageFullPath(path, link);
  si.pForegroundBitmapInfo->bOrgFileChange = true;
  foregroundChanged(si, panels);
}

bool openProjectInFull(SystemInfo& si, const std::string& path, FileActionPanels& panels, LinkAtName link,
                       std::string* whyNot) {
  // A failed load returns before any flag or panel is touched here.
  if (!si.LoadImageStateFromXML(path, kLoadEverything, whyNot, link)) return false;
  si.pForegroundBitmapInfo->bOrgFileChange = true;
  si.pBackgroundBitmapInfo->bOrgFileChange = true;
  panels.updateAllUI();
  foregroundChanged(si, panels);
  return true;
}

// reason has to be a whole sentence, because another one is appended to it.
void showProjectNotOpened(const std::string& path, const std::string& reason) {
  showAlert("Could not open the project " + std::filesystem::path(path).filename().string(),
            reason + " Nothing was changed.");
}

}  // namespace plovik
