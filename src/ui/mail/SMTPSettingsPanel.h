#pragma once
// The SMTP settings panel: the default-server, STARTTLS and SSL boxes and the host, account, password
// and port fields of the user's mail account. Nothing is stored until the panel is closed; the password
// goes to the credential store, never into the settings file.
#include <QDialog>
#include <memory>

namespace Ui {
class SMTPSettingsPanel;
}

namespace plovik {

struct PLVInfo;
struct DeliveryConfiguration;

class SMTPSettingsPanel : public QDialog {
  Q_OBJECT

 public:
  // settings and configuration are not owned and outlive the panel. Without a configured default
  // account its box is disabled, without a Gmail host the preset button, as the configuration stands
  // when the panel is shown.
  SMTPSettingsPanel(PLVInfo& settings, const DeliveryConfiguration& configuration, QWidget* parent = nullptr);
  ~SMTPSettingsPanel() override;

  // Fills the panel from the settings and shows it.
  void ShowSMTPServer();
  // Copies the boxes and fields into the settings, saves them and hides the panel.
  void closeSMTPSettings();
  // The Gmail preset, in the panel only.
  void fillInGMailSettings();

 signals:
  // The settings were stored: the installation's delivery file is read again then.
  void settingsClosed();

 private:
  void enableConfiguredControls();

  PLVInfo& settings_;
  const DeliveryConfiguration& configuration_;
  std::unique_ptr<Ui::SMTPSettingsPanel> ui_;
};

}  // namespace plovik
