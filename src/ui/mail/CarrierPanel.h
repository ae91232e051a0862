#pragma once
// The text-message request of event mode: the guest's phone number is checked, then the carrier panel
// asks for the carrier, whose picture-message gateway makes the address of the job. The panel keeps
// the number it was opened with, so a later edit of the field cannot change where the job goes.
#include <QDialog>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class QPushButton;

namespace Ui {
class CarrierPanel;
}

namespace plovik {

class SystemInfo;
struct DeliveryConfiguration;

class CarrierPanel : public QDialog {
  Q_OBJECT

 public:
  // Writes the event job of the composition's current state.
  using JobWriter = std::function<void()>;

  // composition and configuration are not owned and outlive the panel. A carrier without a configured
  // gateway has its button disabled, as the configuration stands when the panel opens.
  CarrierPanel(SystemInfo& composition, const DeliveryConfiguration& configuration, JobWriter writeJob,
               QWidget* parent = nullptr);
  ~CarrierPanel() override;

  // The Send Text request with the address field's text: a number that is not ten digits once
  // brackets, hyphens and blanks are removed shows "Bad Phone Number"; otherwise the panel opens,
  // modal to its window.
  void eventModeSaveAndText(const QString& addressField);
  // A carrier's button: mode 4 and the number at its gateway become the job's, the job is written and
  // the panel closes.
  void carrierClicked(const std::string& carrier);
  // Closes the panel; no job is written.
  void textMessageCancelClicked();

 private:
  void enableCarriers();

  SystemInfo& composition_;
  const DeliveryConfiguration& configuration_;
  JobWriter writeJob_;
  std::unique_ptr<Ui::CarrierPanel> ui_;
  std::vector<std::pair<QPushButton*, std::string>> carriers_;
  std::string phoneNumber_;
};

}  // namespace plovik
