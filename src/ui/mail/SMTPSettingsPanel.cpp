/*
 * Moves the user's SMTP account between the stored settings and a dialog. ShowSMTPServer fills the
 * controls, the user or the Gmail preset changes them, and closeSMTPSettings writes them back and
 * saves. settingsClosed comes last, so a listener finds the new values already in place.
 */
#include "ui/mail/SMTPSettingsPanel.h"

#include "model/settings/PLVInfo.h"
#include "platform/Alerts.h"
#include "ui_SMTPSettingsPanel.h"
#include "workflows/mail/DeliveryConfiguration.h"

namespace plovik {

namespace {

QString text(const std::string& value) { return QString::fromStdString(value); }

}  // namespace

SMTPSettingsPanel::SMTPSettingsPanel(PLVInfo& settings, const DeliveryConfiguration& configuration,
                                     QWidget* parent)
    : QDialog(parent),
      settings_(settings),
      configuration_(configuration),
      ui_(std::make_unique<Ui::SMTPSettingsPanel>()) {
  ui_->setupUi(this);
  enableConfiguredControls();
  connect(ui_->buttonCloseSMTPSettings, &QPushButton::clicked, this, &SMTPSettingsPanel::closeSMTPSettings);
  connect(ui_->buttonGMailSettings, &QPushButton::clicked, this, &SMTPSettingsPanel::fillInGMailSettings);
}

SMTPSettingsPanel::~SMTPSettingsPanel() = default;

// Runs in the constructor and again at each showing, because the referenced configuration may have
// changed in between.
void SMTPSettingsPanel::enableConfiguredControls() {
  ui_->checkboxDefaultSMTPServer->setEnabled(configuration_.hasDefaultAccount());
  ui_->buttonGMailSettings->setEnabled(!configuration_.sGMailSMTPHost.empty());
}

// The controls are overwritten from the settings on each call, so edits not yet stored are lost,
// even if the panel is already visible.
void SMTPSettingsPanel::ShowSMTPServer() {
  enableConfiguredControls();
  ui_->checkboxDefaultSMTPServer->setChecked(settings_.bDefaultSMTPServer);
  ui_->checkboxSMTPTSL->setChecked(settings_.bSMTPTSL);
  ui_->checkboxSMTPSSL->setChecked(settings_.bSMTPSSL);
  ui_->textSMTPHost->setText(text(settings_.sSMTPHost));
  ui_->textSMTPAccountName->setText(text(settings_.sSMTPAccountName));
  ui_->textSMTPPassword->setText(text(settings_.SMTPPassword()));
  ui_->textSMTPPort->setText(text(settings_.sSMTPort));
  show();
  // A panel that is already visible is not changed by show, so raise is what brings it in front of
  // other windows.
  raise();
}

// Runs from the panel's close button. Dismissing the dialog with Escape goes through QDialog's
// reject instead, which stores nothing and does not emit settingsClosed.
void SMTPSettingsPanel::closeSMTPSettings() {
  settings_.bDefaultSMTPServer = ui_->checkboxDefaultSMTPServer->isChecked();
  settings_.bSMTPTSL = ui_->checkboxSMTPTSL->isChecked();
  settings_.bSMTPSSL = ui_->checkboxSMTPSSL->isChecked();
  settings_.sSMTPHost = ui_->textSMTPHost->text().toStdString();
  // The password is kept under the account name: the name first.
  settings_.sSMTPAccountName = ui_->textSMTPAccountName->text().toStdString();
  settings_.SetSMTPPassword(ui_->textSMTPPassword->text().toStdString());
  settings_.sSMTPort = ui_->textSMTPPort->text().toStdString();
  // Saving follows the last assignment, so that the file receives the whole set of changes.
  settings_.SavePLVFile();
  hide();
  emit settingsClosed();
}

void SMTPSettingsPanel::fillInGMailSettings() {
  ui_->checkboxDefaultSMTPServer->setChecked(false);
  // STARTTLS without SSL goes with port 587 below, the standard mail submission port, where a
  // session starts plain and is then upgraded.
  ui_->checkboxSMTPTSL->setChecked(true);
  ui_->checkboxSMTPSSL->setChecked(false);
  ui_->textSMTPHost->setText(text(configuration_.sGMailSMTPHost));
  // This text and the next are real field contents, not placeholder hints: left unchanged, they
  // are stored as account name and password on closing.
  ui_->textSMTPAccountName->setText("Your GMail account name");
  ui_->textSMTPPassword->setText("Your GMail account password");
  ui_->textSMTPPort->setText("587");
  showAlert(
      "Make sure Pop is enabled in GMAIL Account",
      "On your computer, open Gmail.\nIn the top right, click Settings gear\nClick Settings.\nClick the "
      "Forwarding and POP/IMAP tab.\nIn the POP download section, select Enable POP for all mail.\nAt the "
      "bottom of the page, click Save Changes.");
}

}  // namespace plovik
