/*
 * Drives the batch page through its own widgets, on a real controller and a fresh composition, and
 * checks the settings, the stored preferences and the labels that result. The fixture builds
 * composition, controller and page in that order, as each is constructed on the one before, and
 * replaces the folder dialog with a canned answer. A test finds its controls by outlet name and
 * clicks them. It then reads the outcome from the controller's settings, a reloaded preferences
 * object or other outlets.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <filesystem>
#include <fstream>

#include "../Outlet.h"
#include "model/composition/SystemInfo.h"
#include "support/RecordingAlerts.h"
#include "support/TempHome.h"
#include "ui/production/BatchPage.h"
#include "workflows/batch/BatchController.h"
#include "workflows/batch/BatchNaming.h"

namespace fs = std::filesystem;

namespace plovik {
namespace {

class BatchPageTest : public test::TempHomeTest {
 protected:
  void SetUp() override {
    composition_ = std::make_unique<SystemInfo>();
    // Stored before the page is built, so that it opens on them: type 3 is the TIF radio and style
    // 2 the number radio.
    composition_->oPLVInfo->iLastBatchLastOutputFileType = 3;
    composition_->oPLVInfo->iLastBatchLastOutputStyle = 2;
    controller_ = std::make_unique<BatchController>(*composition_, [] {});
    page_ = std::make_unique<BatchPage>(*controller_);
    // The answer is read when the chooser runs, so a test sets chosen_ just before its click; an
    // empty optional stands for a cancelled dialog.
    page_->setFolderChooser([this](const QString&, const std::string&) { return chosen_; });
  }

  template <class W>
  W* outlet(const char* name) {
    return test::outletOf<W>(*page_, name);
  }

  std::unique_ptr<SystemInfo> composition_;
  std::unique_ptr<BatchController> controller_;
  std::unique_ptr<BatchPage> page_;
  std::optional<std::string> chosen_;
};

TEST_F(BatchPageTest, ShowsTheStoredTypeAndStyleAndSavesAChange) {
  EXPECT_TRUE(outlet<QRadioButton>("radioTIF")->isChecked());
  EXPECT_TRUE(outlet<QRadioButton>("radioStyleNumber")->isChecked());
  EXPECT_FALSE(outlet<QRadioButton>("radioJPG")->isChecked() ||
               outlet<QRadioButton>("radioPNG")->isChecked() ||
               outlet<QRadioButton>("radioStyleCombine")->isChecked());

  outlet<QRadioButton>("radioPNG")->click();
  outlet<QRadioButton>("radioStyleSplit")->click();
  EXPECT_EQ(controller_->settings().outputType, 2);
  EXPECT_EQ(controller_->settings().outputStyle, 3);
  // A second object loaded from disk shows that the clicks were saved, not merely kept in memory.
  PLVInfo saved;
  ASSERT_TRUE(saved.LoadPLVFile());
  EXPECT_EQ(saved.iLastBatchLastOutputFileType, 2);
  EXPECT_EQ(saved.iLastBatchLastOutputStyle, 3);
}

TEST_F(BatchPageTest, WithoutAStoredChoiceEachGroupStartsOnItsFirstRadio) {
  // Neither 0 nor 7 names a radio. The fixture's page was already built on 3 and 2, so the test
  // needs a controller and a page of its own.
  composition_->oPLVInfo->iLastBatchLastOutputFileType = 0;
  composition_->oPLVInfo->iLastBatchLastOutputStyle = 7;
  BatchController controller(*composition_, [] {});
  BatchPage page(controller);
  for (const char* name : {"radioJPG", "radioStyleCombine"})
    EXPECT_TRUE(page.findChild<QRadioButton*>(name)->isChecked()) << name;
  for (const char* name : {"radioPNG", "radioTIF", "radioStyleNumber", "radioStyleSplit"})
    EXPECT_FALSE(page.findChild<QRadioButton*>(name)->isChecked()) << name;
  // What the radios show is what the batch uses.
  EXPECT_EQ(batchOutputType(controller.settings().outputType), 1);
}

TEST_F(BatchPageTest, AChosenForegroundFolderIsShownAndCounted) {
  const fs::path folder = temp_.root() / "photos";
  fs::create_directories(folder);
  // Two images and one text file: the count expected below is 2, as the text file is left out.
  for (const char* name : {"a.jpg", "b.png", "notes.txt"}) std::ofstream(folder / name) << "x";
  chosen_ = folder.string();
  outlet<QPushButton>("buttonChooseBatchForegroundFolder")->click();
  QCoreApplication::processEvents();
  EXPECT_EQ(outlet<QLineEdit>("textBatchForegroundFolder")->text().toStdString(), folder.string());
  EXPECT_EQ(outlet<QLabel>("textBatchFileCount")->text(), "2");

  chosen_.reset();  // a cancelled dialog changes nothing
  outlet<QPushButton>("buttonChooseBatchForegroundFolder")->click();
  EXPECT_EQ(controller_->settings().foregroundFolder, folder.string());
}

TEST_F(BatchPageTest, StartWithoutAnOutputFolderLeavesStartOn) {
  test::RecordingAlerts alerts;
  // With the folder cleared, the start is refused with one alert, and Stop stays off as no batch
  // runs.
  outlet<QPushButton>("buttonClearBatchOutputFolder")->click();
  outlet<QPushButton>("buttonBatchStart")->click();
  EXPECT_TRUE(outlet<QPushButton>("buttonBatchStart")->isEnabled());
  EXPECT_FALSE(outlet<QPushButton>("buttonBatchStop")->isEnabled());
  EXPECT_EQ(alerts.shown().size(), 1u);
}

TEST_F(BatchPageTest, ShowsTheResultsSkippedAndClearsTheCountAtStart) {
  page_->showSkippedResults(2);
  QCoreApplication::processEvents();
  EXPECT_EQ(outlet<QLabel>("textBatchSkippedCount")->text(), "2 skipped");

  test::RecordingAlerts alerts;
  const fs::path out = temp_.root() / "out";
  fs::create_directories(out);
  // An output folder is set so that this start is not refused as in the test above.
  controller_->setOutputFolder(out.string());
  outlet<QPushButton>("buttonBatchStart")->click();
  QCoreApplication::processEvents();
  EXPECT_EQ(outlet<QLabel>("textBatchSkippedCount")->text(), "0 skipped");
}

}  // namespace
}  // namespace plovik
