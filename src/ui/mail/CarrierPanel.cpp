/*
 * Turns a guest's phone number and a chosen carrier into the mail address of a text-message job.
 * eventModeSaveAndText stores the checked number and opens the dialog; carrierClicked joins it to
 * the carrier's gateway, puts mode and address into the shared composition and then calls the job
 * writer. The carrier and Cancel handlers clear the number when they close the panel.
 */
#include "ui/mail/CarrierPanel.h"

#include <QPushButton>

#include "model/composition/SystemInfo.h"
#include "platform/Alerts.h"
#include "ui_CarrierPanel.h"
#include "workflows/mail/DeliveryConfiguration.h"
#include "workflows/mail/TextMessage.h"

namespace plovik {

namespace {

constexpr int kSaveAndText = 4;

}  // namespace

CarrierPanel::CarrierPanel(SystemInfo& composition, const DeliveryConfiguration& configuration,
                           JobWriter writeJob, QWidget* parent)
    : QDialog(parent),
      composition_(composition),
      configuration_(configuration),
      writeJob_(std::move(writeJob)),
      ui_(std::make_unique<Ui::CarrierPanel>()) {
  ui_->setupUi(this);
  setModal(true);
  carriers_ = {{ui_->textMessageVerizon, "Verizon"},
               {ui_->textMessageSprint, "Sprint"},
               {ui_->textMessageAtt, "AT&T"},
               {ui_->textMessageTMoble, "T-Mobile"},
               {ui_->texrMessageUSCellular, "US Cellular"}};
  // The handler keeps its own copy of the carrier name, since the loop's reference is gone by the
  // time of a click.
  for (const auto& [button, carrier] : carriers_)
    connect(button, &QPushButton::clicked, this, [this, name = carrier] { carrierClicked(name); });
  enableCarriers();
  connect(ui_->textMessageCancel, &QPushButton::clicked, this, &CarrierPanel::textMessageCancelClicked);
}

CarrierPanel::~CarrierPanel() = default;

void CarrierPanel::enableCarriers() {
  for (const auto& [button, carrier] : carriers_) button->setEnabled(!configuration_.gatewayFor(carrier).empty());
}

void CarrierPanel::eventModeSaveAndText(const QString& addressField) {
  const std::optional<std::string> number = tenDigitPhoneNumber(addressField.toStdString());
  if (!number) {
    showAlert("Bad Phone Number", "Must have area code to make a 10 digit phone number");
    return;
  }
  phoneNumber_ = *number;
  // Repeats the constructor's check, because the referenced configuration may have changed since
  // then.
  enableCarriers();
  open();
}

void CarrierPanel::carrierClicked(const std::string& carrier) {
  const std::string gateway = configuration_.gatewayFor(carrier);
  // Without a pending number or a gateway, neither the composition nor a job is touched and the
  // panel stays open.
  if (phoneNumber_.empty() || gateway.empty()) return;
  composition_.iEventSaveMode = kSaveAndText;
  composition_.sEventEmail = phoneNumber_ + "@" + gateway;
  // The writer works from the composition's current state, so mode and address must be set before
  // this call.
  if (writeJob_) writeJob_();
  phoneNumber_.clear();
  accept();
}

void CarrierPanel::textMessageCancelClicked() {
  phoneNumber_.clear();
  reject();
}

}  // namespace plovik
