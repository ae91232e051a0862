// The application as a user runs it, its windows and its worker together: freezes, mails through the
// mail panel and its SMTP server, and prints of the composite, each begun as a pass starts. Under
// ThreadSanitizer whatever the worker hands the windows outside a lock it can see is reported and ends
// the program.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <memory>
#include <string>

#include "LaunchedFixture.h"
#include "model/xml/SupportXml.h"
#include "support/FakeCredentialStore.h"
#include "support/FixtureFiles.h"
#include "support/SmtpTestServer.h"
#include "support/TestImages.h"
#include "ui/mail/DeliveryPage.h"
#include "workflows/print/PrintFixtures.h"
#include "workflows/print/TemplatePrint.h"

namespace plovik::test {
namespace {

struct LiveApplication : LaunchedTest {
  void beforeLaunch() override {
    // Before the application makes its threads: the race detector lets no thread start after a fork in
    // a process that already has threads, and the server is a child process.
    server = std::make_unique<SmtpTestServer>(SmtpTestServer::Mode::Plain, "", "");
    ASSERT_TRUE(server->started()) << server->error();
    ASSERT_TRUE(ensureSupportXmlDir());
    writeFileBytes(supportXmlPath("Delivery.xml"),
                   "<?xml version=\"1.0\"?><Delivery><sSenderAddress>photos@studio.test</sSenderAddress>"
                   "</Delivery>");
  }
  FakeCredentialStore credentials;
  std::unique_ptr<SmtpTestServer> server;
};

TEST_F(LiveApplication, FreezesMailsAndPrintsDuringPassesRaceOnNothing) {
  SystemInfo& si = *delegate->pMySystemInfo;
  const std::string subject = (temp_.root() / "subject.png").string();
  const std::string scene = (temp_.root() / "scene.png").string();
  ASSERT_TRUE(
      testimages::writeImageFile(testimages::portrait(128, 160, 3).image, QString::fromStdString(subject)));
  QImage backdrop(128, 160, QImage::Format_RGBX8888);
  backdrop.fill(QColor(90, 120, 160));
  ASSERT_TRUE(testimages::writeImageFile(backdrop, QString::fromStdString(scene)));
  si.pForegroundBitmapInfo->setSourceImageFullPath(subject);
  si.pBackgroundBitmapInfo->setSourceImageFullPath(scene);
  si.pForegroundBitmapInfo->bOrgFileChange = true;
  si.pBackgroundBitmapInfo->bOrgFileChange = true;
  si.StartUpdate();

  PLVInfo& settings = *si.oPLVInfo;
  settings.sSMTPHost = "127.0.0.1";
  settings.sSMTPAccountName = "";
  settings.sSMTPort = std::to_string(server->port());
  auto* page = controls->findChild<DeliveryPage*>();
  ASSERT_NE(page, nullptr);
  page->findChild<QLineEdit*>("textEmailTo")->setText("guest@example.test");
  auto* send = page->findChild<QPushButton*>("buttonSendMail");
  QSignalSpy mailed(page, &DeliveryPage::mailFinished);
  delegate->pMyAdjustmetnControler->setFeatureAvailable(Feature::Freeze, true);
  auto* freeze = controls->findChild<QAbstractButton*>("mainButtonFreeze");
  auto* clear = controls->findChild<QAbstractButton*>("mainButtonFreezeClear");
  ASSERT_TRUE(freeze && clear && send);
  RecordingSink sink;

  constexpr int kRounds = 3;
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE(round);
    // A pass has ended and its hooks have unlocked the freeze button.
    ASSERT_TRUE(QTest::qWaitFor([&] { return idle(si) && freeze->isEnabled(); }, 120000));
    freeze->click();
    send->click();
    EXPECT_EQ(printComposite(si, 0, sink, nullptr), PrintOutcome::Printed);
    ASSERT_TRUE(QTest::qWaitFor([&] { return mailed.size() == round + 1; }, 120000));
    EXPECT_TRUE(mailed.at(round).at(0).toBool());
    // The freeze pass and the pass after it have ended; the next round starts from a background
    // that is not frozen.
    ASSERT_TRUE(QTest::qWaitFor([&] { return idle(si) && si.bBackgroundFrozen.load(); }, 120000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return clear->isEnabled(); }, 120000));
    clear->click();
    si.StartUpdate();
  }
  ASSERT_TRUE(QTest::qWaitFor([&] { return idle(si); }, 120000));
  EXPECT_EQ(server->messages().size(), std::size_t(kRounds));
  EXPECT_EQ(sink.pages().size(), std::size_t(kRounds));
}

}  // namespace
}  // namespace plovik::test
