// A mail and a print started while a full-resolution composite is under way, through the real mail
// panel and its SMTP server, the real image view and a worker with the engine's own stages: each is
// the whole picture of the pass that ended before, never the buffer the running pass is writing. Under
// ThreadSanitizer a read of that buffer is also reported and ends the program.
#include <gtest/gtest.h>

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <memory>
#include <string>
#include <utility>

#include "engine/passes/EngineOperations.h"
#include "engine/passes/RenderPasses.h"
#include "engine/passes/ViewInput.h"
#include "engine/passes/Worker.h"
#include "model/ImageFileType.h"
#include "model/images/ImageExport.h"
#include "support/CompositeHold.h"
#include "support/SmtpTestServer.h"
#include "ui/mail/DeliveryPage.h"
#include "ui/production/ProFeaturesRenderFixture.h"
#include "ui/view/MainViewController.h"
#include "ui/view/MainWindowHost.h"
#include "workflows/mail/SendSomeMail.h"
#include "workflows/print/GlobalPrintInfo.h"
#include "workflows/print/PrintFixtures.h"
#include "workflows/print/TemplatePrint.h"

namespace plovik::test {
namespace {

// The main window's host, whose full-resolution composite can be held among its rows.
class HeldHost final : public RenderHost {
 public:
  HeldHost(SystemInfo& composition, MainViewController& window) : host_(composition, window) {}
  void redraw() override { host_.redraw(); }
  void redrawWrittenRows(int rows) override {
    hold.holdIfArmed();
    host_.redrawWrittenRows(rows);
  }
  void passStarted(const std::string& saveTitle) override { host_.passStarted(saveTitle); }
  void passEnded(const std::string& saveTitle) override { host_.passEnded(saveTitle); }
  void resizeMainWindow(const WindowFrame& frame) override { host_.resizeMainWindow(frame); }
  void refreshScalePanel() override { host_.refreshScalePanel(); }
  void exitEditorMode() override { host_.exitEditorMode(); }
  void layOutTextLabel(SystemInfo& composition, std::shared_ptr<FontObject> label) override {
    host_.layOutTextLabel(composition, std::move(label));
  }
  void objectsAdopted() override { host_.objectsAdopted(); }
  void backgroundFrozen() override { host_.backgroundFrozen(); }
  void alert(const std::string& title, const std::string& message) override { host_.alert(title, message); }

  CompositeHold hold;

 private:
  MainWindowHost host_;
};

std::string fileBytes(const std::string& path) {
  QFile file(QString::fromStdString(path));
  return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
}

class MailAndPrintDuringAPass : public ProFeaturesRenderTest {
 protected:
  void SetUp() override {
    // Before any thread is made: the race detector lets no thread start after a fork in a process
    // that already has threads, and the server is a child process.
    server = std::make_unique<SmtpTestServer>(SmtpTestServer::Mode::Plain, "", "");
    ASSERT_TRUE(server->started()) << server->error();
    setUpPortrait(7, 128);
    si->iPrinterPageCount = 1;
    si->oPrinterPages[0] = page("Held", 100, 125, {slot(0, 0, 100, 125)});
    globalPrintInfo().setPaper({612, 792});
    configuration.sSenderAddress = "photos@example.test";
    window.setSystemInfo(*si, view);
    host = std::make_unique<HeldHost>(*si, window);
    worker = std::make_unique<Worker>(*si, view, passes, std::chrono::milliseconds(1));
    worker->attachHost(host.get());
  }
  void TearDown() override {
    if (worker) {
      host->hold.releaseAll();
      worker->stop();
      worker->attachHost(nullptr);
    }
    ProFeaturesRenderTest::TearDown();
  }
  bool idle() const { return si->iCurrentThreadCount.load() > si->iNewThreadCount.load(); }
  // Runs the main thread's events until the worker idles with a whole picture handed to the view
  // other than previous.
  bool settledOn(const PixelBufferPtr& previous) {
    return QTest::qWaitFor([&] { return idle() && si->pShownComposite && si->pShownComposite != previous; },
                           120000);
  }

  MainViewController window;
  ViewInput view;
  EngineOperations operations;
  RenderPasses passes{operations};
  std::unique_ptr<HeldHost> host;
  std::unique_ptr<Worker> worker;
  std::unique_ptr<SmtpTestServer> server;
  DeliveryConfiguration configuration;
  RecordingSink sink;
};

TEST_F(MailAndPrintDuringAPass, EachIsThePictureOfThePassThatEndedBefore) {
  PLVInfo& settings = *si->oPLVInfo;
  settings.sSMTPHost = "127.0.0.1";
  settings.sSMTPAccountName = "";
  settings.sSMTPort = std::to_string(server->port());
  SendSomeMail mail(*si, configuration);
  DeliveryPage page(*si, mail, sink, nullptr);
  page.findChild<QLineEdit*>("textEmailTo")->setText("guest@example.test");
  QSignalSpy mailed(&page, &DeliveryPage::mailFinished);

  worker->StartMainThread();
  si->StartUpdate();
  ASSERT_TRUE(settledOn(nullptr));
  const PixelBufferPtr before = si->pShownComposite;

  // A sepia background: every row of the next composite differs from the one shown.
  si->iBackgroundOutputMode = 2;
  host->hold.arm();
  si->StartUpdate();
  ASSERT_TRUE(host->hold.waitUntilHeld());
  page.findChild<QPushButton*>("buttonSendMail")->click();
  const PrintOutcome printed = printComposite(*si, 0, sink, nullptr);
  host->hold.release();
  ASSERT_TRUE(mailed.wait(120000));
  ASSERT_TRUE(settledOn(before));
  const PixelBufferPtr after = si->pShownComposite;

  ASSERT_TRUE(mailed.at(0).at(0).toBool());
  ASSERT_EQ(printed, PrintOutcome::Printed);
  ASSERT_NE(std::as_const(*before).image(), std::as_const(*after).image());
  // The picture before, written and printed as the mail panel and the print do it.
  const std::string expectedFile = (temp_.root() / "before.jpg").string();
  ASSERT_TRUE(writeImageFile(*before, expectedFile, kImageFileJpeg, si->iOutputImageDPI));
  EXPECT_TRUE(server->attachment(0) == fileBytes(expectedFile)) << "the mail is not the picture before";
  QImage canvas;
  RecordingSink expected;
  ASSERT_EQ(printOnTemplate(canvas, si->oPrinterPages[0], std::as_const(*before).image(), 1, {}, expected),
            PrintOutcome::Printed);
  ASSERT_EQ(sink.pages().size(), 1u);
  EXPECT_TRUE(sink.pages()[0].canvas == expected.pages()[0].canvas) << "the print is not the picture before";
}

}  // namespace
}  // namespace plovik::test
