// Batch printing of a watched folder: real JPEG files, a recording sink, a fixed printer list.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include "model/composition/SystemInfo.h"
#include "model/settings/PLVInfo.h"
#include "support/DamagedHistories.h"
#include "support/Files.h"
#include "support/PumpEvents.h"
#include "support/RecordingAlerts.h"
#include "support/RefusingFileSystem.h"
#include "support/TempHome.h"
#include "workflows/print/BatchPrint.h"
#include "workflows/print/GlobalPrintInfo.h"
#include "workflows/print/PrintFixtures.h"

namespace fs = std::filesystem;

namespace plovik {
namespace {

// A one-inch page with one slot over the whole page: a 600 x 600 canvas.
constexpr int kCanvas = 600;

class RecordingStatus final : public BatchPrintStatusSink {
 public:
  void showBatchPrintStatus(int32_t files, int32_t printed, const std::string& text) override {
    fileCount = files;
    printedCount = printed;
    status = text;
  }
  void batchPrintStopped() override { ++stops; }
  int32_t fileCount = -1, printedCount = -1;
  std::string status;
  int stops = 0;
};

QByteArray jpegBytes(const QImage& image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "JPEG", 95);
  return bytes;
}

QImage solid(QColor colour) {
  QImage image(80, 60, QImage::Format_RGB32);
  image.fill(colour);
  return image;
}

class BatchPrintTest : public test::TempHomeTest {
 protected:
  void SetUp() override {
    composition_ = std::make_unique<SystemInfo>();
    composition_->oPrinterPages[0] = test::page("Batch", 100, 100, {test::slot(0, 0, 100, 100)});
    composition_->iPrinterPageCount = 1;
    composition_->iEventPrintCount = 1;
    PLVInfo& settings = *composition_->oPLVInfo;
    settings.sSelectedBatchPrinterTemplate = "Batch";
    settings.iSelectedBatchPrinterTemplate = 0;
    settings.sSelectedBatchPrinterName = "Second";
    settings.bWatchPrintFolder = false;
    folder_ = temp_.root() / "prints";
    fs::create_directories(folder_);
    settings.sBatchPrintFolder = folder_.string();
    globalPrintInfo().setPaper({72, 72});
    printer_ = std::make_unique<BatchPrinter>(*composition_, sink_, [this] { return printers_; });
    printer_->attachStatusSink(&status_);
    // Files written before the run have settled: nothing waits in these tests unless it asks to.
    printer_->setSettleWait([] {}, [] { return fs::file_time_type::clock::now() + std::chrono::hours(1); });
    printer_->wire();
  }

  void write(const std::string& name, QColor colour) {
    test::writeFileBytes(folder_ / name, jpegBytes(solid(colour)).toStdString());
  }
  // Runs the thread to its end and lets the blocks it posted run.
  void runToEnd() {
    ASSERT_TRUE(printer_->start());
    printer_->join();
    ASSERT_TRUE(test::pumpUntil([&] { return status_.stops > 0; }));
    status_.stops = 0;
  }
  QColor centreOf(std::size_t page) const {
    return sink_.pages().at(page).canvas.pixelColor(kCanvas / 2, kCanvas / 2);
  }
  std::vector<std::string> history() {
    NextFileInFolder reader;
    reader.setHistoryFileLocation(folder_.string(), kBatchPrintHistoryName);
    reader.ReadHistoryFile();
    return reader.oProcessedFiles().value_or(std::vector<std::string>{});
  }

  std::unique_ptr<SystemInfo> composition_;
  fs::path folder_;
  test::RecordingSink sink_;
  std::vector<std::string> printers_{"First", "Second"};
  RecordingStatus status_;
  std::unique_ptr<BatchPrinter> printer_;
};

TEST_F(BatchPrintTest, PrintsEachPhotoOnceInNameOrderAndRecordsIt) {
  write("b.jpg", Qt::green);
  write("a.jpg", Qt::red);
  write("c.jpg", Qt::blue);
  runToEnd();
  const auto pages = sink_.pages();
  ASSERT_EQ(pages.size(), 3u);
  EXPECT_TRUE(test::near(centreOf(0), Qt::red));
  EXPECT_TRUE(test::near(centreOf(1), Qt::green));
  EXPECT_TRUE(test::near(centreOf(2), Qt::blue));
  for (const auto& page : pages) {
    EXPECT_EQ(page.page.printerName, "Second");
    EXPECT_EQ(page.canvas.size(), QSize(kCanvas, kCanvas));
    EXPECT_NE(page.thread, std::this_thread::get_id());
  }
  EXPECT_EQ(history(), (std::vector<std::string>{"a.jpg", "b.jpg", "c.jpg"}));
  EXPECT_EQ(status_.fileCount, 3);
  EXPECT_EQ(status_.printedCount, 3);
  EXPECT_EQ(status_.status, "Batch Print Stopped");

  runToEnd();
  EXPECT_EQ(sink_.pages().size(), 3u);

  ASSERT_TRUE(printer_->clearHistory());
  EXPECT_EQ(status_.printedCount, 0);
  runToEnd();
  EXPECT_EQ(sink_.pages().size(), 6u);
}

TEST_F(BatchPrintTest, CopiesFollowTheEventPrintCount) {
  composition_->iEventPrintCount = 3;
  write("a.jpg", Qt::red);
  runToEnd();
  EXPECT_EQ(sink_.pages().size(), 3u);
  EXPECT_EQ(history(), (std::vector<std::string>{"a.jpg"}));
}

TEST_F(BatchPrintTest, ThePrinterIsTheStoredOneWhenInstalledElseTheFirst) {
  write("a.jpg", Qt::red);
  composition_->oPLVInfo->sSelectedBatchPrinterName = "Gone";
  runToEnd();
  ASSERT_EQ(sink_.pages().size(), 1u);
  EXPECT_EQ(sink_.pages()[0].page.printerName, "First");

  EXPECT_EQ(printer_->choosePrinter(printers_), 0);
  EXPECT_EQ(composition_->oPLVInfo->sSelectedBatchPrinterName, "First");
  composition_->oPLVInfo->sSelectedBatchPrinterName = "Second";
  EXPECT_EQ(printer_->choosePrinter(printers_), 1);

  printers_.clear();
  EXPECT_FALSE(printer_->start());
  EXPECT_EQ(printer_->choosePrinter(printers_), -1);
}

TEST_F(BatchPrintTest, AnUndecodablePhotoPrintsNothingIsRecordedAndNamed) {
  test::RecordingAlerts alerts;
  test::writeFileBytes(folder_ / "a.jpg", "this is no picture");
  write("b.jpg", Qt::green);
  runToEnd();
  ASSERT_EQ(sink_.pages().size(), 1u);
  EXPECT_TRUE(test::near(centreOf(0), Qt::green));
  EXPECT_EQ(history(), (std::vector<std::string>{"a.jpg", "b.jpg"}));
  ASSERT_EQ(alerts.shown().size(), 1u);
  EXPECT_NE(alerts.shown()[0].message.find("a.jpg"), std::string::npos);
}

TEST_F(BatchPrintTest, ARefusedJobIsNotRecordedAndStopsWithThePrintersName) {
  test::RecordingAlerts alerts;
  write("a.jpg", Qt::red);
  write("b.jpg", Qt::green);
  sink_.refuse = true;
  runToEnd();
  EXPECT_EQ(sink_.pages().size(), 1u);
  EXPECT_EQ(history(), (std::vector<std::string>{}));
  ASSERT_EQ(alerts.shown().size(), 1u);
  EXPECT_NE(alerts.shown()[0].message.find("\"Second\""), std::string::npos);
}

// Where the history cannot be written, every look would find the same photo unprinted.
TEST_F(BatchPrintTest, AHistoryThatCannotBeWrittenStopsAfterOnePage) {
  test::RecordingAlerts alerts;
  write("a.jpg", Qt::red);
  write("b.jpg", Qt::green);
  // The folder goes while the first photo prints (a share that drops): nothing can be written there,
  // whoever runs the test.
  sink_.onPage = [this] { fs::rename(folder_, temp_.root() / "gone"); };
  composition_->oPLVInfo->bWatchPrintFolder = true;
  printer_->setWatch(true);
  runToEnd();
  EXPECT_EQ(sink_.pages().size(), 1u);
  EXPECT_FALSE(printer_->isPrinting());
  ASSERT_EQ(alerts.shown().size(), 1u);
  EXPECT_NE(alerts.shown()[0].message.find(kBatchPrintHistoryName), std::string::npos);
}

// A history that stands but cannot be read is never taken for an empty one, which would print every
// photo again and then be written over: the Start keeps it aside, whole, under a name of its own (never
// over one kept earlier), names both in one alert and prints nothing. The next Start begins a new one.
TEST_F(BatchPrintTest, AnUnreadableHistoryIsKeptAsideAndTheStartRefused) {
  test::RecordingAlerts alerts;
  write("a.jpg", Qt::red);
  write("b.jpg", Qt::green);
  const fs::path privateFile = temp_.root() / "private.txt", historyFile = folder_ / kBatchPrintHistoryName;
  test::writeFileBytes(privateFile, "private");
  int number = 0;
  std::vector<std::pair<fs::path, std::optional<test::Standing>>> kept;
  for (const test::DamagedHistory& c : test::damagedHistories(privateFile)) {
    SCOPED_TRACE(c.what);
    fs::remove(historyFile);
    c.plant(historyFile);
    const test::Planted planted = test::plantedAt(historyFile);
    const std::size_t pages = sink_.pages().size(), shown = alerts.shown().size();
    const fs::path aside =
        folder_ / (++number == 1 ? std::string("History (unreadable).dat")
                                 : "History (unreadable " + std::to_string(number) + ").dat");

    EXPECT_FALSE(printer_->start());
    printer_->join();
    EXPECT_FALSE(printer_->isPrinting());
    EXPECT_EQ(sink_.pages().size(), pages);
    ASSERT_EQ(alerts.shown().size(), shown + 1);
    EXPECT_EQ(alerts.shown().back().title, "The print history could not be read");
    test::expectKeptAsideAndNamed(
        planted, historyFile, aside, alerts.shown().back(),
        {"Batch printing did not start", "photos already printed will be printed again"});
    kept.emplace_back(aside, planted.standing);

    runToEnd();
    EXPECT_EQ(sink_.pages().size(), pages + 2);
    EXPECT_EQ(history(), (std::vector<std::string>{"a.jpg", "b.jpg"}));
  }
  for (const auto& [aside, planted] : kept) EXPECT_EQ(test::standingAt(aside), planted) << aside;
  EXPECT_EQ(test::readFileBytes(privateFile), "private");
}

// Where the unreadable history cannot be moved (a file system that refuses every way of making the new
// name), it stays as it is and no Start prints or writes anything until the user moves it.
TEST_F(BatchPrintTest, AnUnreadableHistoryThatCannotBeKeptAsideStaysAndNothingStarts) {
  test::RecordingAlerts alerts;
  write("a.jpg", Qt::red);
  const fs::path historyFile = folder_ / kBatchPrintHistoryName;
  test::writeFileBytes(historyFile, "\x01 damaged");
  const test::Refusal everything = test::refusals().back();
  ASSERT_FALSE(everything.fileCanBeMade);
  {
    test::RefusingFileSystem refusing(everything.calls);
    for (int start = 0; start < 2; ++start) {
      EXPECT_FALSE(printer_->start());
      printer_->join();
    }
  }
  EXPECT_TRUE(sink_.pages().empty());
  EXPECT_EQ(test::readFileBytes(historyFile), "\x01 damaged");
  ASSERT_EQ(alerts.shown().size(), 2u);
  EXPECT_NE(alerts.shown()[0].message.find("could not be kept aside"), std::string::npos)
      << alerts.shown()[0].message;
  EXPECT_NE(alerts.shown()[0].message.find(historyFile.string()), std::string::npos);
  for (const auto& entry : fs::directory_iterator(folder_))
    EXPECT_EQ(entry.path().filename().string().find("unreadable"), std::string::npos) << entry.path();
}

// A history found damaged by a later look of a watching run is not written over either: the printing
// stops, keeps it aside and says so, and no photo it recorded is printed again.
TEST_F(BatchPrintTest, AHistoryDamagedWhileWatchingStopsThePrintingAndIsKeptAside) {
  test::RecordingAlerts alerts;
  write("a.jpg", Qt::red);
  printer_->setWatch(true);
  printer_->setWatchInterval(std::chrono::milliseconds(5));
  ASSERT_TRUE(printer_->start());
  ASSERT_TRUE(test::pumpUntil([&] { return history() == std::vector<std::string>{"a.jpg"}; }));
  // Replaced whole, as a program that knows nothing of the history writes it: a look sees the old
  // history or this.
  const fs::path historyFile = folder_ / kBatchPrintHistoryName, staging = temp_.root() / "staging";
  test::writeFileBytes(staging, "\x01 damaged");
  fs::rename(staging, historyFile);

  ASSERT_TRUE(test::pumpUntil([&] { return !printer_->isPrinting(); }));
  printer_->join();
  EXPECT_EQ(sink_.pages().size(), 1u);
  EXPECT_FALSE(fs::exists(historyFile));
  EXPECT_EQ(test::readFileBytes(folder_ / "History (unreadable).dat"), "\x01 damaged");
  ASSERT_EQ(alerts.shown().size(), 1u);
  EXPECT_EQ(alerts.shown()[0].title, "The print history could not be read");
  EXPECT_NE(alerts.shown()[0].message.find("Batch printing stopped"), std::string::npos)
      << alerts.shown()[0].message;
}

// Another thread copies a photo in, one chunk in each pause of the settle wait: it prints once, whole.
TEST_F(BatchPrintTest, WatchingPrintsAPhotoCopiedInChunksOnceItIsWhole) {
  const QByteArray whole = jpegBytes(test::fourColourPicture(80, 60).convertToFormat(QImage::Format_RGB32));
  const int chunk = static_cast<int>(whole.size()) / 4 + 1;
  const fs::path target = folder_ / "arriving.jpg";

  std::mutex mutex;
  std::condition_variable changed;
  int requested = 1, written = 1;  // the first chunk is written below, before any pause
  bool done = false;
  std::thread copier([&] {
    std::unique_lock lock(mutex);
    while (true) {
      changed.wait(lock, [&] { return requested > written || done; });
      if (requested <= written) return;
      std::ofstream(target, std::ios::binary | std::ios::app)
          .write(whole.constData() + written * chunk,
                 std::min<qsizetype>(chunk, whole.size() - written * chunk));
      ++written;
      changed.notify_all();
    }
  });
  int pauses = 0;
  printer_->setSettleWait(
      [&] {
        std::unique_lock lock(mutex);
        ++pauses;
        if (written * chunk < whole.size()) {
          ++requested;
          changed.notify_all();
          changed.wait(lock, [&] { return written == requested; });
        }
      },
      // Always just modified, however slowly the test runs.
      [target] { return fs::last_write_time(target); });
  printer_->setWatch(true);
  printer_->setWatchInterval(std::chrono::milliseconds(5));
  ASSERT_TRUE(printer_->start());

  // The first chunk arrives whole in the folder, as a copy that has only just begun.
  const fs::path staging = temp_.root() / "staging";
  test::writeFileBytes(staging, std::string(whole.constData(), static_cast<std::size_t>(chunk)));
  fs::rename(staging, target);

  ASSERT_TRUE(test::pumpUntil([&] { return !history().empty(); }));
  printer_->stop();
  printer_->join();
  {
    std::lock_guard lock(mutex);
    done = true;
  }
  changed.notify_all();
  copier.join();

  ASSERT_EQ(sink_.pages().size(), 1u);
  const test::Quadrants seen = test::quadrantsOf(sink_.pages()[0].canvas, 0, 0, kCanvas, kCanvas);
  EXPECT_TRUE(test::near(seen.topLeft, test::kTopLeft, 40));
  EXPECT_TRUE(test::near(seen.topRight, test::kTopRight, 40));
  EXPECT_TRUE(test::near(seen.bottomLeft, test::kBottomLeft, 40));
  EXPECT_TRUE(test::near(seen.bottomRight, test::kBottomRight, 40));
  EXPECT_EQ(history(), (std::vector<std::string>{"arriving.jpg"}));
  EXPECT_GE(pauses, 4);
}

// A stop that comes while a photo settles leaves it for the next run, neither printed nor recorded.
TEST_F(BatchPrintTest, AStopWhileAPhotoSettlesLeavesItForTheNextRun) {
  write("a.jpg", Qt::red);
  const fs::path photo = folder_ / "a.jpg";
  printer_->setSettleWait([this] { printer_->stop(); }, [photo] { return fs::last_write_time(photo); });
  runToEnd();
  EXPECT_TRUE(sink_.pages().empty());
  EXPECT_EQ(history(), (std::vector<std::string>{}));
  printer_->setSettleWait([] {}, [photo] { return fs::last_write_time(photo); });
  runToEnd();
  EXPECT_EQ(sink_.pages().size(), 1u);
}

TEST_F(BatchPrintTest, TheHistoryStaysWhileThePrinterWatches) {
  write("a.jpg", Qt::red);
  printer_->setWatch(true);
  printer_->setWatchInterval(std::chrono::milliseconds(5));
  ASSERT_TRUE(printer_->start());
  ASSERT_TRUE(test::pumpUntil([&] { return !history().empty(); }));
  EXPECT_FALSE(printer_->clearHistory());
  EXPECT_FALSE(printer_->start());
  printer_->stop();
  printer_->join();
  EXPECT_EQ(history(), (std::vector<std::string>{"a.jpg"}));
  ASSERT_TRUE(test::pumpUntil([&] { return status_.stops == 1; }));
  EXPECT_TRUE(printer_->clearHistory());
  EXPECT_EQ(history(), (std::vector<std::string>{}));
}

}  // namespace
}  // namespace plovik
