/*
 * Connects the print-template and SMTP buttons to the panels the page owns and mails the
 * composite. sendPLVMail writes the picture to a time-stamped JPEG, builds a request from the
 * page's fields and hands it to the mail sender, whose completion callback cleans up and emits
 * mailFinished. A failed write ends earlier, with an alert and mailFinished(false). Storing the
 * SMTP settings makes the sender reload its configuration.
 */
#include "ui/mail/DeliveryPage.h"

#include <QFile>
#include <QPointer>
#include <QtGlobal>

#include "model/images/ImageExport.h"
#include "model/composition/SystemInfo.h"
#include "platform/Alerts.h"
#include "platform/Paths.h"
#include "ui/mail/SMTPSettingsPanel.h"
#include "ui/print/PrintDialogs.h"
#include "ui/print/PrintTemplatePanels.h"
#include "ui_DeliveryPage.h"
#include "workflows/mail/SendSomeMail.h"
#include "workflows/mail/TextMessage.h"

namespace plovik {

DeliveryPage::DeliveryPage(SystemInfo& composition, SendSomeMail& mail, PrintSink& sink, PrintPanel* panel,
                           QWidget* parent)
    : QWidget(parent), composition_(composition), mail_(mail), ui_(std::make_unique<Ui::DeliveryPage>()) {
  ui_->setupUi(this);
  templatePanels_ =
      std::make_unique<PrintTemplatePanels>(composition, sink, panel, ui_->textSelectedPrinterTemplate);
  templatePanels_->wire();
  // The composition must already have its settings object here, because the panel keeps a
  // reference to it.
  smtpPanel_ = std::make_unique<SMTPSettingsPanel>(*composition.oPLVInfo, mail.configuration(), this);
  ui_->textEmailTo->clear();
  ui_->textEmailTitle->clear();

  PrintTemplatePanels* templates = templatePanels_.get();
  connect(ui_->buttonShowPrinterTemplate, &QPushButton::clicked, templates,
          &PrintTemplatePanels::showPrinterTemplate);
  connect(ui_->buttonShowBatchPrinterTemplate, &QPushButton::clicked, templates,
          &PrintTemplatePanels::showBatchPrinterTemplate);
  // The window is asked for at the click, since the page may be placed in another window after
  // construction.
  connect(ui_->buttonPageLayout, &QPushButton::clicked, this, [this] { runPageLayout(window()); });
  connect(ui_->buttonShowSMTPServer, &QPushButton::clicked, smtpPanel_.get(),
          &SMTPSettingsPanel::ShowSMTPServer);
  connect(smtpPanel_.get(), &SMTPSettingsPanel::settingsClosed, this, [this] { mail_.reloadConfiguration(); });
  connect(ui_->buttonSendMail, &QPushButton::clicked, this, &DeliveryPage::sendPLVMail);
}

DeliveryPage::~DeliveryPage() = default;

void DeliveryPage::sendPLVMail() {
  const std::string stamp = std::to_string(hundredthsSince2010());
  // The temporary folder is the application's own (mode 0700, never a link), and the writer replaces
  // whatever stands at the name; the copy is gone once the send has ended.
  const std::string path = tempFilesDir() + "/" + stamp + ".jpg";
  qInfo("FileName %s", path.c_str());
  if (!writeShownComposite(composition_, path, kImageFileJpeg)) {
    const std::string cause = "The photo to attach could not be written in " + tempFilesDir();
    qWarning("%s", cause.c_str());
    showAlert("Mail Failed to send", cause);
    emit mailFinished(false);
    return;
  }
  MailRequest request;
  request.attachmentPath = path;
  request.attachmentName = stamp + ".jpg";
  request.subject = ui_->textEmailTitle->text().toStdString();
  request.body = ui_->myEmailTextView->toPlainText().toStdString();
  request.to = ui_->textEmailTo->text().toStdString();
  // Send stays disabled until the callback runs, so a second click cannot start another send
  // meanwhile. The failed write above returns before this point and leaves the button usable.
  ui_->buttonSendMail->setEnabled(false);
  // The callback holds the path by value and the page through a QPointer, because the page may be
  // destroyed while the mail is under way. The file is removed before that check, so the removal
  // depends neither on the page nor on the outcome of the send.
  mail_.sendInBackground(request, [page = QPointer<DeliveryPage>(this), path](bool sent) {
    QFile::remove(QString::fromStdString(path));
    if (!page) return;
    page->ui_->buttonSendMail->setEnabled(true);
    emit page->mailFinished(sent);
  });
}

}  // namespace plovik
