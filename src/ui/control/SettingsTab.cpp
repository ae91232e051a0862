// The control window's settings tab: the start-up files, the gallery folder, the save-name prefix, the
// project-save option and two keying options. Settings are saved at every change.
#include <QLineEdit>
#include <QPushButton>

#include "model/composition/SystemInfo.h"
#include "platform/Alerts.h"
#include "ui/control/AdjustmentControler.h"
#include "ui/control/ControlWindowPeers.h"
#include "ui_ControlPickerWindow.h"
#include "workflows/files/FileDialogs.h"
#include "workflows/files/SourceFileTypes.h"
#include "workflows/files/StartFolder.h"

namespace plovik {

void AdjustmentControler::connectSettingsActions() {
  Ui::ControlPickerWindow& ui = *ui_;
  connect(ui.buttonSettingsForegroundFile, &QPushButton::clicked, this,
          &AdjustmentControler::clickedSettingsForegroundFile);
  connect(ui.buttonSettingsBackgroundFile, &QPushButton::clicked, this,
          &AdjustmentControler::clickedSettingsBackgroundFile);
  connect(ui.buttonSettingsStartupPLVFile, &QPushButton::clicked, this,
          &AdjustmentControler::clickedSettingsStartupPLVFile);
  connect(ui.buttonSettingsPickDirectory, &QPushButton::clicked, this,
          &AdjustmentControler::clickedSettingsPickDirectory);
  // Qt sends this on Return or loss of focus, so the prefix is stored once more when typing ends,
  // on top of the save at each edit.
  connect(ui.settingsPrefix, &QLineEdit::editingFinished, this,
          &AdjustmentControler::clickedSettingsPrefixChanged);
  // textEdited: the user's typing only, never a refresher's setText.
  connect(ui.settingsPrefix, &QLineEdit::textEdited, this,
          [this, field = ui.settingsPrefix] { controlTextDidChange(field); });
  connect(ui.checkboxAdvancedHairProcessing, &QAbstractButton::clicked, this,
          &AdjustmentControler::AdvancedHairProcessingClicked);
  connect(ui.checkboxAVPShadowRemoval, &QAbstractButton::clicked, this,
          &AdjustmentControler::AVPShadowRemovalClicked);
}

// Copies the stored values into the fields, not the reverse; a new text setting needs its pair in
// this list to be shown.
void AdjustmentControler::updateSettingsUI() {
  const PLVInfo& settings = *pMySystemInfo->oPLVInfo;
  Ui::ControlPickerWindow& ui = *ui_;
  for (auto [field, value] : {std::pair{ui.settingsForegroundFile, &settings.sStartupFileForegroundPath},
                              std::pair{ui.settingsBackgroundFile, &settings.sStartupFileBackgroundPath},
                              std::pair{ui.settingsStartupPLVFile, &settings.sDefaultPLVFilePath},
                              std::pair{ui.settingsPickDirectory, &settings.sPickDirectory},
                              std::pair{ui.settingsPrefix, &settings.sPrefix}})
    field->setText(QString::fromStdString(*value));
}

// A success lowers settingsSaveFailed_, which arms the message again. With saves that fail, fail,
// succeed and fail, the user sees a message at the first and the fourth.
void AdjustmentControler::saveSettings() {
  if (pMySystemInfo->oPLVInfo->SavePLVFile()) {
    settingsSaveFailed_ = false;
    return;
  }
  // Typing saves at every keystroke: one message for a run of failures, not one per key.
  if (std::exchange(settingsSaveFailed_, true)) return;
  showAlert("Could not save the settings file " + settingsFilePath(),
            "Check the permissions of its folder; your settings are kept until the next save succeeds.");
}

// Shared by the three start-up file buttons; the member pointer says which setting to replace.
// Without a file dialog, or when the user cancels, nothing changes.
void AdjustmentControler::pickStartupFile(const char* title, std::string PLVInfo::*setting) {
  if (peers_ == nullptr || peers_->fileDialogs == nullptr) return;
  PLVInfo& settings = *pMySystemInfo->oPLVInfo;
  const std::string start =
      panelStartLocation(settings.*setting, pMySystemInfo->pForegroundBitmapInfo->sourceImageFullPath());
  const auto chosen = peers_->fileDialogs->openFile({title, start, sourceFileTypes(), false});
  if (!chosen) return;
  // Stored in memory before the save, so the choice holds for this session even when the file
  // cannot be written.
  settings.*setting = *chosen;
  saveSettings();
  updateSettingsUI();
}

void AdjustmentControler::clickedSettingsForegroundFile() {
  pickStartupFile("Select Startup Foreground File", &PLVInfo::sStartupFileForegroundPath);
}

void AdjustmentControler::clickedSettingsBackgroundFile() {
  pickStartupFile("Select Startup Background File", &PLVInfo::sStartupFileBackgroundPath);
}

void AdjustmentControler::clickedSettingsStartupPLVFile() {
  pickStartupFile("Select Startup Foreground File", &PLVInfo::sDefaultPLVFilePath);
}

void AdjustmentControler::clickedSettingsPickDirectory() {
  if (peers_ == nullptr || peers_->fileDialogs == nullptr) return;
  PLVInfo& settings = *pMySystemInfo->oPLVInfo;
  const auto chosen = peers_->fileDialogs->FindFolder("Select Gallery Folder", settings.sPickDirectory);
  if (!chosen) return;
  settings.sPickDirectory = *chosen;
  saveSettings();
  updateSettingsUI();
  // Told last, when sPickDirectory already holds the new folder, so a listener that reads the
  // setting finds the new value.
  peers_->galleryFolderChanged();
}

// Does not call updateSettingsUI: the field already holds the text, and a setText during typing
// would move the cursor to the end.
void AdjustmentControler::clickedSettingsPrefixChanged() {
  pMySystemInfo->oPLVInfo->sPrefix = ui_->settingsPrefix->text().toStdString();
  saveSettings();
}

void AdjustmentControler::controlTextDidChange(QLineEdit* field) {
  if (field == ui_->settingsPrefix) clickedSettingsPrefixChanged();
}

// The check box sits on the manual keying page rather than on this tab, so it is reached through
// pages_, and connectSettingsActions does not wire it.
void AdjustmentControler::clickedSettingsStartupPLVFileSave() {
  pMySystemInfo->oPLVInfo->bAutoPLVSave = pages_->keyingManualPage()->plvSaveOption()->isChecked();
  saveSettings();
}

// This option lives in the composition, not in PLVInfo, so the handler saves no settings and asks
// for a new pass instead.
void AdjustmentControler::AdvancedHairProcessingClicked() {
  pMySystemInfo->bAdvancedHairDetectionON = ui_->checkboxAdvancedHairProcessing->isChecked();
  pMySystemInfo->StartUpdate();
}

// Follows the same path as AdvancedHairProcessingClicked: the flag is set before StartUpdate, so
// the requested pass can see it.
void AdjustmentControler::AVPShadowRemovalClicked() {
  pMySystemInfo->bAVPShadowRemoval = ui_->checkboxAVPShadowRemoval->isChecked();
  pMySystemInfo->StartUpdate();
}

}  // namespace plovik
