// The print-template, SMTP, carrier and mail panels through their real forms.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <filesystem>

#include "model/xml/SupportXml.h"
#include "model/composition/SystemInfo.h"
#include "platform/Paths.h"
#include "support/Files.h"
#include "support/FakeCredentialStore.h"
#include "support/RecordingAlerts.h"
#include "support/SizedComposition.h"
#include "support/SmtpTestServer.h"
#include "support/TempHome.h"
#include "ui/mail/CarrierPanel.h"
#include "ui/mail/DeliveryPage.h"
#include "ui/mail/SMTPSettingsPanel.h"
#include "ui/print/PrintTemplatePanels.h"
#include "ui/print/TemplateView.h"
#include "workflows/print/PrintFixtures.h"
#include "workflows/mail/SendSomeMail.h"
#include "workflows/print/GlobalPrintInfo.h"

namespace plovik {
namespace {

template <class W>
W* outlet(const QObject* owner, const char* name) {
  W* widget = owner->findChild<W*>(name);
  EXPECT_NE(widget, nullptr) << name;
  return widget;
}

class DeliveryPanels : public test::TempHomeTest {
 protected:
  void SetUp() override {
    composition_ = test::compositionWithBuffers(40, 60, 4, 6);
    SystemInfo& si = *composition_;
    si.iPrinterPageCount = 3;
    si.oPrinterPages[0] = test::page("A", 200, 300, {test::slot(0, 0, 200, 300)});
    si.oPrinterPages[1] = test::page("Same", 200, 300, {test::slot(0, 0, 100, 150)});
    si.oPrinterPages[2] = test::page("Same", 300, 200, {test::slot(100, 50, 100, 150)});
    si.oPLVInfo->sSelectedPrinterTemplate = "Same";
    si.oPLVInfo->sSelectedBatchPrinterTemplate = "Gone";
    si.oPLVInfo->sEventModeSelectedTemplate = "A";
    // The live composite a pass may be writing, and the copy the worker last handed to the image view.
    fillPixels(*si.pCombinedBitmapInfo->pBitmapData, {255, 0, 0, 255});
    si.pShownComposite = PixelBuffer::create(40, 60);
    fillPixels(*si.pShownComposite, {0, 0, 255, 255});
    configuration_.sGMailSMTPHost = "smtp.gmail.example";
    configuration_.carrierGateways["Verizon"] = "pix.example";
    configuration_.sSenderAddress = "photos@example.test";
    mail_ = std::make_unique<SendSomeMail>(si, configuration_);
    mail_->setCertificateAuthorityFile(test::SmtpTestServer::certificateFile());
    globalPrintInfo().setPaper({612, 792});
  }

  test::FakeCredentialStore credentials_;
  std::unique_ptr<SystemInfo> composition_;
  DeliveryConfiguration configuration_;
  std::unique_ptr<SendSomeMail> mail_;
  test::RecordingSink sink_;
};

TEST_F(DeliveryPanels, TheListsSelectTheLastTemplateOfTheStoredTitleAndStoreAChoice) {
  DeliveryPage page(*composition_, *mail_, sink_, nullptr);
  PrintTemplatePanels& panels = page.templatePanels();
  PLVInfo& settings = *composition_->oPLVInfo;
  auto* printerList = outlet<QComboBox>(panels.MyPrinterTemplatePanel(), "comboPrinterTemplate");
  auto* batchList = outlet<QComboBox>(panels.MyBatchPrinterTemplatePanel(), "comboBatchPrinterTemplate");
  auto* eventList = outlet<QComboBox>(panels.MyEventPrinterTemplatePanel(), "comboEventPrinterTemplate");
  ASSERT_EQ(printerList->count(), 3);
  EXPECT_EQ(printerList->currentIndex(), 2);
  EXPECT_EQ(settings.iSelectedPrinterTemplate, 2);
  EXPECT_EQ(batchList->currentIndex(), 0);  // no template has the stored title
  EXPECT_EQ(settings.iSelectedBatchPrinterTemplate, 0);
  EXPECT_EQ(outlet<QLabel>(&page, "textSelectedPrinterTemplate")->text(), "A");
  EXPECT_EQ(eventList->currentIndex(), 0);

  batchList->setCurrentIndex(1);
  emit batchList->activated(1);
  EXPECT_EQ(settings.iSelectedBatchPrinterTemplate, 1);
  EXPECT_EQ(settings.sSelectedBatchPrinterTemplate, "Same");
  EXPECT_EQ(outlet<QLabel>(&page, "textSelectedPrinterTemplate")->text(), "Same");
  PLVInfo saved;
  ASSERT_TRUE(saved.LoadPLVFile());
  EXPECT_EQ(saved.sSelectedBatchPrinterTemplate, "Same");
}

// The panel previews the composite handed to the image view laid into the chosen template and prints
// it with the job's copies.
TEST_F(DeliveryPanels, TheTemplatePanelShowsTheCompositeAndPrintsIt) {
  DeliveryPage page(*composition_, *mail_, sink_, nullptr);
  PrintTemplatePanels& panels = page.templatePanels();
  outlet<QPushButton>(&page, "buttonShowPrinterTemplate")->click();
  ASSERT_TRUE(panels.MyPrinterTemplatePanel()->isVisible());
  auto* view = outlet<TemplateView>(panels.MyPrinterTemplatePanel(), "imageViewPrinterTemplate");
  EXPECT_EQ(view->iSelectedTemplate, 2);
  const QImage shown = view->grab().toImage();
  // The 3 x 2 inch page shown at the view's height: its portrait 1 x 1.5 inch slot, an inch in from the
  // left and half an inch up, shows the composite; the paper around it is grey.
  const int scale = view->height();  // pixels for 2 inches
  EXPECT_EQ(shown.pixelColor(scale * 3 / 4, scale / 4), QColor(0, 0, 255));
  EXPECT_EQ(shown.pixelColor(scale / 4, scale / 4), QColor(178, 178, 178));

  composition_->iEventPrintCount = 2;
  outlet<QPushButton>(panels.MyPrinterTemplatePanel(), "buttonPrintTemplate")->click();
  const auto pages = sink_.pages();
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[0].canvas.size(), QSize(1800, 1200));
  // The slot's middle: the handed-over composite, not the live buffer.
  EXPECT_EQ(pages[0].canvas.pixelColor(900, 600), QColor(0, 0, 255));

  outlet<QPushButton>(panels.MyPrinterTemplatePanel(), "buttonHidePrinterTemplate")->click();
  EXPECT_FALSE(panels.MyPrinterTemplatePanel()->isVisible());
}

TEST_F(DeliveryPanels, TheGmailPresetIsStoredWhenThePanelCloses) {
  PLVInfo& settings = *composition_->oPLVInfo;
  settings.bDefaultSMTPServer = true;
  SMTPSettingsPanel panel(settings, configuration_);
  EXPECT_FALSE(outlet<QCheckBox>(&panel, "checkboxDefaultSMTPServer")->isEnabled());  // no default account
  panel.ShowSMTPServer();
  test::RecordingAlerts alerts;
  outlet<QPushButton>(&panel, "buttonGMailSettings")->click();
  EXPECT_EQ(alerts.titles(), (std::vector<std::string>{"Make sure Pop is enabled in GMAIL Account"}));
  EXPECT_TRUE(settings.bDefaultSMTPServer) << "nothing is stored before the panel closes";
  EXPECT_EQ(outlet<QLineEdit>(&panel, "textSMTPPassword")->echoMode(), QLineEdit::Password);

  outlet<QPushButton>(&panel, "buttonCloseSMTPSettings")->click();
  EXPECT_FALSE(panel.isVisible());
  PLVInfo saved;
  ASSERT_TRUE(saved.LoadPLVFile());
  EXPECT_FALSE(saved.bDefaultSMTPServer);
  EXPECT_TRUE(saved.bSMTPTSL);
  EXPECT_FALSE(saved.bSMTPSSL);
  EXPECT_EQ(saved.sSMTPHost, "smtp.gmail.example");
  EXPECT_EQ(saved.sSMTPAccountName, "Your GMail account name");
  EXPECT_EQ(saved.sSMTPort, "587");
  EXPECT_EQ(saved.sSMTPAccoutPassword, "");
  EXPECT_EQ(credentials_.secrets.at("Your GMail account name"), "Your GMail account password");
}

TEST_F(DeliveryPanels, ATextMessageNeedsTenDigitsAndACarrier) {
  SystemInfo& si = *composition_;
  int jobs = 0;
  CarrierPanel panel(si, configuration_, [&] { ++jobs; });
  EXPECT_TRUE(outlet<QPushButton>(&panel, "textMessageVerizon")->isEnabled());
  EXPECT_FALSE(outlet<QPushButton>(&panel, "textMessageSprint")->isEnabled());  // no gateway configured

  for (const char* typed : {"555-1234", "55512345a7", "(555) 123-45678"}) {
    test::RecordingAlerts alerts;
    panel.eventModeSaveAndText(typed);
    EXPECT_EQ(alerts.titles(), (std::vector<std::string>{"Bad Phone Number"})) << typed;
    EXPECT_FALSE(panel.isVisible()) << typed;
  }

  // A gateway the delivery file gained since (read again when the SMTP settings close) serves at once.
  configuration_.carrierGateways["Sprint"] = "pm.example";
  panel.eventModeSaveAndText("(555) 123-4567");
  ASSERT_TRUE(panel.isVisible());
  EXPECT_TRUE(outlet<QPushButton>(&panel, "textMessageSprint")->isEnabled());
  outlet<QPushButton>(&panel, "textMessageCancel")->click();
  EXPECT_FALSE(panel.isVisible());
  EXPECT_EQ(jobs, 0);
  EXPECT_EQ(si.iEventSaveMode, 0);

  panel.eventModeSaveAndText("(555) 123-4567");
  outlet<QPushButton>(&panel, "textMessageVerizon")->click();
  EXPECT_EQ(jobs, 1);
  EXPECT_EQ(si.iEventSaveMode, 4);
  EXPECT_EQ(si.sEventEmail, "5551234567@pix.example");
  EXPECT_FALSE(panel.isVisible());
}

// The mail panel saves the composite handed to the image view and sends it off the main thread; each
// send, refused or taken, raises one alert, a refusal's naming its cause.
TEST_F(DeliveryPanels, EachSendRaisesOneAlertAndARefusalNamesItsCause) {
  test::SmtpTestServer server(test::SmtpTestServer::Mode::StartTls, "studio@example.test", "right");
  ASSERT_TRUE(server.started()) << server.error();
  PLVInfo& settings = *composition_->oPLVInfo;
  settings.sSMTPHost = "127.0.0.1";
  settings.sSMTPAccountName = "studio@example.test";
  settings.sSMTPort = std::to_string(server.port());
  settings.bSMTPTSL = true;
  settings.SetSMTPPassword("wrong");
  DeliveryPage page(*composition_, *mail_, sink_, nullptr);
  EXPECT_EQ(outlet<QLineEdit>(&page, "textEmailTo")->text(), "");
  outlet<QLineEdit>(&page, "textEmailTo")->setText("guest@example.test");
  outlet<QLineEdit>(&page, "textEmailTitle")->setText("Your photo");
  outlet<QPlainTextEdit>(&page, "myEmailTextView")->setPlainText("Thank you");
  test::RecordingAlerts alerts;
  QSignalSpy finished(&page, &DeliveryPage::mailFinished);
  outlet<QPushButton>(&page, "buttonSendMail")->click();
  EXPECT_FALSE(outlet<QPushButton>(&page, "buttonSendMail")->isEnabled());
  ASSERT_TRUE(finished.wait(120000));
  EXPECT_FALSE(finished.at(0).at(0).toBool());
  EXPECT_TRUE(outlet<QPushButton>(&page, "buttonSendMail")->isEnabled());
  ASSERT_EQ(alerts.titles(), (std::vector<std::string>{"Mail Failed to send"}));
  EXPECT_NE(alerts.shown()[0].message.find("535"), std::string::npos) << alerts.shown()[0].message;
  EXPECT_TRUE(server.messages().empty());

  settings.SetSMTPPassword("right");
  ASSERT_TRUE((outlet<QPushButton>(&page, "buttonSendMail")->click(), finished.wait(120000)));
  EXPECT_TRUE(finished.at(1).at(0).toBool());
  EXPECT_EQ(alerts.titles(), (std::vector<std::string>{"Mail Failed to send", "Mail Sent"}));
  ASSERT_EQ(server.messages().size(), 1u);
  EXPECT_EQ(server.messages()[0]["subject"].toString(), "Your photo");
  // The attachment is the handed-over composite as a JPEG, not the live buffer.
  const QImage attached = QImage::fromData(QByteArray::fromStdString(server.attachment(0)));
  EXPECT_EQ(attached.size(), QSize(40, 60));
  EXPECT_TRUE(test::near(attached.pixelColor(20, 30), QColor(0, 0, 255), 4))
      << attached.pixelColor(20, 30).name().toStdString();
}

// As a new user sets mail up: the account name is not an address and the installation names no sender.
// The alert says why and where; the sender written into the delivery file serves once the SMTP settings
// close, without a restart. The composite's temporary copy is gone after each send.
TEST_F(DeliveryPanels, TheSenderWrittenInTheDeliveryFileServesOnceTheSettingsClose) {
  test::SmtpTestServer server(test::SmtpTestServer::Mode::Plain, "", "");
  ASSERT_TRUE(server.started()) << server.error();
  PLVInfo& settings = *composition_->oPLVInfo;
  settings.sSMTPHost = "127.0.0.1";
  settings.sSMTPAccountName = "";
  settings.sSMTPort = std::to_string(server.port());
  SendSomeMail mail(*composition_, DeliveryConfiguration{});
  DeliveryPage page(*composition_, mail, sink_, nullptr);
  outlet<QLineEdit>(&page, "textEmailTo")->setText("guest@example.test");
  const auto temporaryFiles = [] {
    return std::distance(std::filesystem::directory_iterator(tempFilesDir()), {});
  };
  std::filesystem::create_directories(tempFilesDir());
  test::RecordingAlerts alerts;
  QSignalSpy finished(&page, &DeliveryPage::mailFinished);
  ASSERT_TRUE((outlet<QPushButton>(&page, "buttonSendMail")->click(), finished.wait(120000)));
  EXPECT_FALSE(finished.at(0).at(0).toBool());
  ASSERT_EQ(alerts.titles(), (std::vector<std::string>{"Mail Failed to send"}));
  EXPECT_NE(alerts.shown()[0].message.find("sSenderAddress"), std::string::npos) << alerts.shown()[0].message;
  EXPECT_EQ(temporaryFiles(), 0);

  ASSERT_TRUE(ensureSupportXmlDir());
  test::writeFileBytes(supportXmlPath("Delivery.xml"),
                       "<?xml version=\"1.0\"?><Delivery><sSenderAddress>photos@studio.test</sSenderAddress>"
                       "<Carrier><sName>Sprint</sName><sGateway>pm.example</sGateway></Carrier></Delivery>");
  page.smtpPanel().ShowSMTPServer();
  outlet<QPushButton>(&page.smtpPanel(), "buttonCloseSMTPSettings")->click();
  EXPECT_EQ(mail.configuration().sSenderAddress, "photos@studio.test");
  EXPECT_EQ(mail.configuration().gatewayFor("Sprint"), "pm.example");

  ASSERT_TRUE((outlet<QPushButton>(&page, "buttonSendMail")->click(), finished.wait(120000)));
  EXPECT_TRUE(finished.at(1).at(0).toBool());
  const auto messages = server.messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0]["mail_from"].toString(), "photos@studio.test");
  // The guest sees the picture's plain name, not the private file's.
  EXPECT_TRUE(QRegularExpression("^\\d+\\.jpg$").match(messages[0]["attachment_name"].toString()).hasMatch())
      << messages[0]["attachment_name"].toString().toStdString();
  EXPECT_EQ(temporaryFiles(), 0);
}

}  // namespace
}  // namespace plovik
