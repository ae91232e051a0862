#pragma once
// The print and mail part of the batch/event tab: buttons for the print-template panels and the page
// setup, the batch template's title, and the mail panel (recipient, subject, text, Send and the SMTP
// settings). Sending saves the composite as a JPEG in the temporary folder and mails it on a thread of
// its own, so the window stays responsive during the SMTP exchange.
#include <QWidget>
#include <memory>

namespace Ui {
class DeliveryPage;
}

namespace plovik {

class SystemInfo;
class SendSomeMail;
class SMTPSettingsPanel;
class PrintTemplatePanels;
class PrintSink;
class PrintPanel;

class DeliveryPage : public QWidget {
  Q_OBJECT

 public:
  // Everything given is not owned and outlives the page. The template panels are made here and
  // wired (their lists filled).
  DeliveryPage(SystemInfo& composition, SendSomeMail& mail, PrintSink& sink, PrintPanel* panel,
               QWidget* parent = nullptr);
  ~DeliveryPage() override;

  PrintTemplatePanels& templatePanels() const { return *templatePanels_; }
  SMTPSettingsPanel& smtpPanel() const { return *smtpPanel_; }

  // Saves the composite and mails it to the recipient field's address.
  void sendPLVMail();

 signals:
  // A send of sendPLVMail ended; sent tells whether the server took the message.
  void mailFinished(bool sent);

 private:
  SystemInfo& composition_;
  SendSomeMail& mail_;
  std::unique_ptr<Ui::DeliveryPage> ui_;
  std::unique_ptr<PrintTemplatePanels> templatePanels_;
  std::unique_ptr<SMTPSettingsPanel> smtpPanel_;
};

}  // namespace plovik
