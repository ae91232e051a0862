#pragma once
// The actions of the file menus and of the load and save buttons: opening a foreground, a project or a
// background, saving the composite, the effect, label and overlay pickers, the automatic overlay
// search, colour presets, help, and files handed over by another application. They run on the main
// thread, change the composition and request a pass; none renders.
#include <string>
#include <vector>

#include "model/composition/SystemInfo.h"
#include "workflows/files/FileActionPanels.h"
#include "workflows/files/FileDialogs.h"
#include "workflows/files/HandOverInbox.h"

namespace plovik {

enum class OverlayKind { Frame, Foreground, Background };

class FileActions {
 public:
  // All three outlive the actions.
  FileActions(SystemInfo& composition, FileDialogs& dialogs, FileActionPanels& panels);

  void loadForeground();
  // Opens path as the foreground image or project, as a choice in the foreground panel would; the
  // next save asks where to.
  void openForeground(const std::string& path);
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
  // Files from the command line, another application or a second instance: each that is missing is
  // named in an alert, and the first that exists opens as the foreground. Only when the hand-over asks
  // for editing in place does the next save write back into that file; otherwise it asks where to.
  void openHandedOverFiles(const HandOver& handOver);

  // Root of the automatic overlay search: ~/Pictures/Plovik/.
  const std::string& plvImagePath() const { return plvImagePath_; }
  // The name the last automatic search looked for.
  const std::string& automaticName() const { return sAutomaticName_; }
  // The file chosen in the last confirmed save panel.
  const std::string& imageSaveURL() const { return imageSaveURL_; }

 private:
  // The source panel: one file of the source types, or a folder; it opens at startLocation as
  // panelStartLocation resolves it.
  std::optional<std::string> selectImageToOpen(const std::string& title, const std::string& startLocation);
  // The source panel for the actions that need a file: a chosen folder is refused with an alert.
  std::optional<std::string> chooseFile(const std::string& title, const std::string& startLocation);
  std::string panelStart(const std::string& remembered) const;
  bool savePanel(const std::string& proposedName);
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
