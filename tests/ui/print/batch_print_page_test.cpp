// The batch-print tab through its form, offscreen, with a recording sink and a fixed printer list.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <filesystem>

#include "model/settings/PLVInfo.h"
#include "model/composition/SystemInfo.h"
#include "support/PumpEvents.h"
#include "support/TempHome.h"
#include "../Outlet.h"
#include "ui/print/BatchPrintPage.h"
#include "workflows/print/PrintFixtures.h"

namespace fs = std::filesystem;

namespace plovik {
namespace {

// Each test drives the tab's widgets by object name, with a BatchPrinter behind the page that
// prints into a recording sink instead of a real printer. SetUp wires composition, printer and
// page in that order because each holds on to the one before. The stored settings, the printer
// list and the folder answer are plain members, so a test changes them first and then clicks. A
// run prints on its own thread, and its end reaches the widgets only when the test pumps events.
class BatchPrintPageTest : public test::TempHomeTest {
 protected:
  void SetUp() override {
    composition_ = std::make_unique<SystemInfo>();
    composition_->oPrinterPages[0] = test::page("Wallet", 100, 100, {test::slot(0, 0, 100, 100)});
    composition_->iPrinterPageCount = 1;
    PLVInfo& settings = *composition_->oPLVInfo;
    settings.sSelectedBatchPrinterTemplate = "Wallet";
    settings.sSelectedBatchPrinterName = "Gone";
    settings.bWatchPrintFolder = false;
    // The lambda reads printers_ at every call, so a test can empty or change the list after the
    // page is built.
    printer_ = std::make_unique<BatchPrinter>(*composition_, sink_, [this] { return printers_; });
    // The first function replaces the wait with nothing, and the second gives a clock one hour
    // ahead. A picture written a moment ago therefore has an age of about an hour.
    printer_->setSettleWait([] {}, [] { return fs::file_time_type::clock::now() + std::chrono::hours(1); });
    page_ = std::make_unique<BatchPrintPage>(*printer_);
    // Stands in for the folder dialog. chosen_ is empty until a test sets it, which must happen
    // before the choose button is clicked.
    page_->setFolderChooser([this](const QString&, const std::string&) { return chosen_; });
  }
  template <class W>
  W* outlet(const char* name) {
    return test::outletOf<W>(*page_, name);
  }

  std::unique_ptr<SystemInfo> composition_;
  test::RecordingSink sink_;
  std::vector<std::string> printers_{"Office", "Lab", "Office"};
  std::unique_ptr<BatchPrinter> printer_;
  std::unique_ptr<BatchPrintPage> page_;
  std::optional<std::string> chosen_;
};

// SetUp stores the name "Gone", which is not in the list, so building the page selects index 0 and
// writes "Office" back to the settings.
TEST_F(BatchPrintPageTest, ThePrinterListFallsBackToTheFirstAndKeepsAChoice) {
  auto* printers = outlet<QComboBox>("comboBoxPrinterNames");
  ASSERT_EQ(printers->count(), 3);
  EXPECT_EQ(printers->currentIndex(), 0);
  EXPECT_EQ(composition_->oPLVInfo->sSelectedBatchPrinterName, "Office");
  EXPECT_EQ(outlet<QLabel>("textSelectedPrinterTemplate")->text(), "Wallet");
  // The last printer of the stored name is selected.
  page_->updateBatchPrintUI();
  // "Office" stands at 0 and 2, and the later match wins, so the refresh moves the selection from
  // 0 to 2.
  EXPECT_EQ(printers->currentIndex(), 2);

  printers->setCurrentIndex(1);
  // Qt emits activated only when a user picks an entry, not on setCurrentIndex, so the test sends
  // it itself.
  emit printers->activated(1);
  EXPECT_EQ(composition_->oPLVInfo->sSelectedBatchPrinterName, "Lab");
  // A fresh object read from disk shows that the choice was saved, not merely changed in memory.
  PLVInfo saved;
  ASSERT_TRUE(saved.LoadPLVFile());
  EXPECT_EQ(saved.sSelectedBatchPrinterName, "Lab");
  EXPECT_EQ(printers->currentIndex(), 1);
}

TEST_F(BatchPrintPageTest, AFolderRunPrintsShowsTheCountsAndEnablesStartAgain) {
  const fs::path folder = temp_.root() / "prints";
  fs::create_directories(folder);
  for (const char* name : {"a.jpg", "b.jpg"}) {
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(QString::fromStdString((folder / name).string()), "JPEG"));
  }
  chosen_ = folder.string();
  outlet<QPushButton>("buttonChooseBatchPrintFolder")->click();
  EXPECT_EQ(outlet<QLineEdit>("textBatchPrintFolder")->text().toStdString(), folder.string());
  EXPECT_EQ(outlet<QLabel>("textBatchPrintFileCount")->text(), "2");
  EXPECT_EQ(outlet<QLabel>("textBatchPrintProcessedCount")->text(), "0");
  EXPECT_EQ(outlet<QLabel>("textBatchPrintStatus")->text(), "Batch Print Stopped");

  auto* start = outlet<QPushButton>("buttonBatchPrintStart");
  auto* stop = outlet<QPushButton>("buttonBatchPrintStop");
  auto* clear = outlet<QPushButton>("buttonClearBatchPrintHistory");
  EXPECT_FALSE(stop->isEnabled());
  start->click();
  // Nothing the thread posts has run yet: the tab shows the run.
  EXPECT_FALSE(start->isEnabled());
  EXPECT_TRUE(stop->isEnabled());
  EXPECT_FALSE(clear->isEnabled());
  // After the join no thread writes to the sink any more, but what it posted still waits in this
  // thread's queue; pumping delivers it and enables start again.
  printer_->join();
  ASSERT_TRUE(test::pumpUntil([&] { return start->isEnabled(); }));
  EXPECT_FALSE(stop->isEnabled());
  EXPECT_TRUE(clear->isEnabled());
  // The Wallet page has a single slot, so two pictures make two pages.
  EXPECT_EQ(sink_.pages().size(), 2u);
  EXPECT_EQ(sink_.pages()[0].page.printerName, "Office");
  EXPECT_EQ(outlet<QLabel>("textBatchPrintProcessedCount")->text(), "2");

  clear->click();
  EXPECT_EQ(outlet<QLabel>("textBatchPrintProcessedCount")->text(), "0");
  EXPECT_FALSE(fs::exists(folder / "History.dat"));
}

// With the list empty, the click must leave start enabled and no run under way.
TEST_F(BatchPrintPageTest, WithoutPrintersStartDoesNothing) {
  printers_.clear();
  page_->updateBatchPrintUI();
  EXPECT_EQ(outlet<QComboBox>("comboBoxPrinterNames")->count(), 0);
  outlet<QPushButton>("buttonBatchPrintStart")->click();
  EXPECT_TRUE(outlet<QPushButton>("buttonBatchPrintStart")->isEnabled());
  EXPECT_FALSE(printer_->isPrinting());
}

TEST_F(BatchPrintPageTest, TheWatchBoxSetsWatching) {
  auto* watch = outlet<QCheckBox>("buttonBatchPrintWatchState");
  EXPECT_FALSE(watch->isChecked());
  watch->click();
  EXPECT_TRUE(composition_->oPLVInfo->bWatchPrintFolder);
}

}  // namespace
}  // namespace plovik
