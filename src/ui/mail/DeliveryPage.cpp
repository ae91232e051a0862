#include "ui/mail/DeliveryPage.h"

#include <QFile>
#include <QPointer>
#include <QTemporaryFile>
#include <QtGlobal>

#include "model/ImageExport.h"
#include "model/SystemInfo.h"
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
  smtpPanel_ = std::make_unique<SMTPSettingsPanel>(*composition.oPLVInfo, mail.configuration(), this);
  ui_->textEmailTo->clear();
  ui_->textEmailTitle->clear();

  PrintTemplatePanels* templates = templatePanels_.get();
  connect(ui_->buttonShowPrinterTemplate, &QPushButton::clicked, templates,
          &PrintTemplatePanels::showPrinterTemplate);
  connect(ui_->buttonShowBatchPrinterTemplate, &QPushButton::clicked, templates,
          &PrintTemplatePanels::showBatchPrinterTemplate);
  connect(ui_->buttonPageLayout, &QPushButton::clicked, this, [this] { runPageLayout(window()); });
  connect(ui_->buttonShowSMTPServer, &QPushButton::clicked, smtpPanel_.get(),
          &SMTPSettingsPanel::ShowSMTPServer);
  connect(smtpPanel_.get(), &SMTPSettingsPanel::settingsClosed, this, [this] { mail_.reloadConfiguration(); });
  connect(ui_->buttonSendMail, &QPushButton::clicked, this, &DeliveryPage::sendPLVMail);
}

DeliveryPage::~DeliveryPage() = default;

void DeliveryPage::sendPLVMail() {
  const std::string stamp = std::to_string(hundredthsSince2010());
  // The composite is the user's picture: a file of the user's alone, under a name nobody can guess or
  // plant a link at beforehand (made with O_EXCL, mode 0600), gone once the send has ended.
  QTemporaryFile file(QString::fromStdString(tempFilesDir() + "/" + stamp + "-XXXXXX.jpg"));
  file.setAutoRemove(false);
  const bool saved = file.open() && composition_.saveImageToDevice(file, kImageFileJpeg, kExportFullResolution) &&
                     file.flush();
  const QString path = file.fileName();
  qInfo("FileName %s", qPrintable(path));
  file.close();
  if (!saved) {
    qWarning("The mail's attachment could not be written in %s: %s", tempFilesDir().c_str(),
             qPrintable(file.errorString()));
    if (!path.isEmpty()) QFile::remove(path);
    showMessageFailedToSend();
    emit mailFinished(false);
    return;
  }
  MailRequest request;
  request.attachmentPath = path.toStdString();
  request.attachmentName = stamp + ".jpg";
  request.subject = ui_->textEmailTitle->text().toStdString();
  request.body = ui_->myEmailTextView->toPlainText().toStdString();
  request.to = ui_->textEmailTo->text().toStdString();
  ui_->buttonSendMail->setEnabled(false);
  mail_.sendInBackground(request, [page = QPointer<DeliveryPage>(this), path](bool sent) {
    QFile::remove(path);
    if (!sent) showMessageFailedToSend();
    if (!page) return;
    page->ui_->buttonSendMail->setEnabled(true);
    emit page->mailFinished(sent);
  });
}

}  // namespace plovik
