// Printing to a real CUPS queue: a printer named "PDF" on the cups-pdf backend, which writes every job
// as a PDF file into ~/PDF of the job owner's home from the password database (not $HOME). The test
// script sets the queue up and sets PLOVIK_TEST_PRINT_QUEUE; elsewhere the test skips itself when the
// queue is missing.
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <QImage>
#include <QProcess>
#include <QThread>
#include <algorithm>
#include <filesystem>
#include <set>
#include <thread>

#include "model/settings/PLVInfo.h"
#include "model/composition/SystemInfo.h"
#include "support/TempHome.h"
#include "workflows/print/PrintFixtures.h"
#include "workflows/print/BatchPrint.h"
#include "workflows/print/GlobalPrintInfo.h"
#include "workflows/print/TemplatePrint.h"

namespace fs = std::filesystem;

namespace plovik {
namespace {

constexpr char kQueue[] = "PDF";

fs::path cupsPdfFolder() {
  const passwd* entry = getpwuid(getuid());
  return fs::path(entry != nullptr ? entry->pw_dir : "/root") / "PDF";
}

std::set<fs::path> pdfsNamed(const std::string& part) {
  std::set<fs::path> found;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(cupsPdfFolder(), error))
    if (entry.path().filename().string().find(part) != std::string::npos &&
        entry.path().extension() == ".pdf")
      found.insert(entry.path());
  return found;
}

QString run(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  process.waitForFinished(120000);
  return QString::fromLocal8Bit(process.readAllStandardOutput());
}

// The queue is drained and each of the expected files is there: cups-pdf writes a job's file before
// the job leaves the queue.
bool waitForJobs(const std::string& part, std::size_t count) {
  for (int tries = 0; tries < 600; ++tries) {
    if (run("lpstat", {"-o", kQueue}).trimmed().isEmpty() && pdfsNamed(part).size() >= count) return true;
    QThread::msleep(200);
  }
  return false;
}

// The tests that print need the queue; elsewhere they skip themselves.
class PrintQueue : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::vector<std::string> printers = installedPrinterNames();
    if (std::find(printers.begin(), printers.end(), kQueue) == printers.end()) {
      if (qEnvironmentVariableIsSet("PLOVIK_TEST_PRINT_QUEUE")) FAIL() << "the PDF print queue is missing";
      GTEST_SKIP() << "no PDF print queue (scripts/test.sh sets one up)";
    }
  }
};

TEST_F(PrintQueue, EachCopyIsAPageOfTheRightSizeWithTheTurnedPicture) {
  // A 2 x 3 inch page, with one 1 x 2 inch slot half an inch in from the left and the bottom.
  const std::string title = "queue" + std::to_string(getpid());
  const PrinterPage page = test::page(title.c_str(), 200, 300, {test::slot(50, 50, 100, 200)});
  globalPrintInfo().setPaper({144, 216});
  test::TempHome home;
  PrinterSink sink;
  PrintOutcome outcome{};
  // A printing thread of its own, as batch and event printing have.
  std::thread printing([&] {
    QImage canvas;
    outcome = printOnTemplate(canvas, page, test::fourColourPicture(60, 40), 2, kQueue, sink);
  });
  printing.join();
  ASSERT_EQ(outcome, PrintOutcome::Printed);
  ASSERT_TRUE(waitForJobs(title, 2)) << "the queue did not print two jobs named " << title;

  const std::set<fs::path> pdfs = pdfsNamed(title);
  ASSERT_EQ(pdfs.size(), 2u);
  for (const fs::path& pdf : pdfs) {
    EXPECT_TRUE(run("pdfinfo", {QString::fromStdString(pdf.string())}).contains("144 x 216 pts")) << pdf;
    const fs::path png = home.root() / "page";
    run("pdftoppm", {"-r", "30", "-png", "-singlefile", QString::fromStdString(pdf.string()),
                     QString::fromStdString(png.string())});
    const QImage shown(QString::fromStdString(png.string() + ".png"));
    ASSERT_EQ(shown.size(), QSize(60, 90)) << pdf;
    EXPECT_TRUE(test::near(shown.pixelColor(5, 5), QColor(178, 178, 178), 2))
        << shown.pixelColor(5, 5).name().toStdString();
    // The slot: 15 pixels in from the left and the bottom, 30 x 60; the landscape picture is turned.
    const test::Quadrants seen = test::quadrantsOf(shown, 15, 15, 30, 60);
    EXPECT_TRUE(test::near(seen.topLeft, test::kBottomLeft, 40)) << seen.topLeft.name().toStdString();
    EXPECT_TRUE(test::near(seen.topRight, test::kTopLeft, 40)) << seen.topRight.name().toStdString();
    EXPECT_TRUE(test::near(seen.bottomLeft, test::kBottomRight, 40)) << seen.bottomLeft.name().toStdString();
    EXPECT_TRUE(test::near(seen.bottomRight, test::kTopRight, 40)) << seen.bottomRight.name().toStdString();
    fs::remove(pdf);
  }
}

// Batch printing hands a photo of the watched folder to the queue on its own thread and records it.
TEST_F(PrintQueue, BatchPrintingPrintsAFolderPhotoOnTheQueue) {
  test::TempHome home;
  const std::string title = "batch" + std::to_string(getpid());
  SystemInfo composition;
  composition.oPrinterPages[0] = test::page(title.c_str(), 200, 300, {test::slot(50, 50, 100, 200)});
  composition.iPrinterPageCount = 1;
  composition.iEventPrintCount = 1;
  PLVInfo& settings = *composition.oPLVInfo;
  settings.sSelectedBatchPrinterTemplate = title;
  settings.sSelectedBatchPrinterName = kQueue;
  settings.bWatchPrintFolder = false;
  const fs::path folder = home.root() / "prints";
  settings.sBatchPrintFolder = folder.string();
  fs::create_directories(folder);
  ASSERT_TRUE(test::fourColourPicture(40, 60).convertToFormat(QImage::Format_RGB32)
                  .save(QString::fromStdString((folder / "shot.jpg").string()), "JPEG", 95));
  globalPrintInfo().setPaper({144, 216});
  PrinterSink sink;
  BatchPrinter printer(composition, sink);
  printer.setSettleWait([] {}, [] { return fs::file_time_type::clock::now() + std::chrono::hours(1); });
  printer.wire();
  ASSERT_TRUE(printer.start());
  printer.join();
  EXPECT_EQ(printer.nextBatchPrintFile.oProcessedFiles(), (std::vector<std::string>{"shot.jpg"}));
  ASSERT_TRUE(waitForJobs(title, 1)) << "the queue did not print a job named " << title;
  const std::set<fs::path> pdfs = pdfsNamed(title);
  ASSERT_EQ(pdfs.size(), 1u);
  const fs::path png = home.root() / "page";
  run("pdftoppm", {"-r", "30", "-png", "-singlefile", QString::fromStdString(pdfs.begin()->string()),
                   QString::fromStdString(png.string())});
  const QImage shown(QString::fromStdString(png.string() + ".png"));
  ASSERT_EQ(shown.size(), QSize(60, 90));
  const test::Quadrants seen = test::quadrantsOf(shown, 15, 15, 30, 60);
  EXPECT_TRUE(test::near(seen.topLeft, test::kTopLeft, 40)) << seen.topLeft.name().toStdString();
  EXPECT_TRUE(test::near(seen.bottomRight, test::kBottomRight, 40)) << seen.bottomRight.name().toStdString();
  fs::remove(*pdfs.begin());
}

}  // namespace
}  // namespace plovik

namespace plovik {
namespace {

TEST(PrinterSinkTest, APrinterThatIsNotInstalledTakesNoJob) {
  PrinterSink sink;
  PrintPage page;
  page.printerName = "No such printer";
  page.paper = {144, 216};
  EXPECT_FALSE(sink.printPage(test::fourColourPicture(60, 40), page));
}

}  // namespace
}  // namespace plovik
