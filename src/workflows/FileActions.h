#pragma once
// The actions of the file menus and of the load and save buttons: opening a foreground, a project or a
// background, saving the composite, the effect, label and overlay pickers, the automatic overlay
// search, colour presets, help, and files handed over by another application. They run on the main
// thread, change the composition and request a pass; none renders.
#include <string>
#include <vector>

#include "model/SystemInfo.h"
#include "workflows/FileActionPanels.h"
#include "workflows/FileDialogs.h"

namespace plovik {

enum class OverlayKind { Frame, Foreground, Background };

class FileActions {
 public:
  // All three outlive the actions.
  FileActions(SystemInfo& composition, FileDialogs& dialogs, FileActionPanels& panels);

  void loadForeground();
  void loadBackground();
  void saveImage();
  void loadEffectImage(EffectImage image);
  // The selected image label's picture; nothing while no image label is selected.
  void loadImage();
  void loadOverlay(OverlayKind kind);
  void loadAutomaticOverlays();
  void saveColorPresets();
  void loadColorPresets();
  void showPLVHelp();
  void facebookBack();
  // Files handed over by another application: the first opens as the foreground and the next save
  // writes back to it.
  void openHandedOverFiles(const std::vector<std::string>& paths);

  // Root of the automatic overlay search: ~/Pictures/Plovik/.
  const std::string& plvImagePath() const { return plvImagePath_; }
  // The name the last automatic search looked for.
  const std::string& automaticName() const { return sAutomaticName_; }
  // The file chosen in the last confirmed save panel.
  const std::string& imageSaveURL() const { return imageSaveURL_; }

 private:
  std::optional<std::string> selectImageToOpen(const std::string& title, const std::string& startLocation);
  bool savePanel(const std::string& proposedName);
  // Opening any foreground or project ends a hand-over, so the next save cannot overwrite that file.
  void endHandOver();
  void saveSettings();
  // The reset options' default project, when one is set.
  void loadDefaultProject(int mode);

  SystemInfo& si_;
  FileDialogs& dialogs_;
  FileActionPanels& panels_;
  std::string sAutomaticName_;
  std::string plvImagePath_;
  std::string imageSaveURL_;
};

}  // namespace plovik
