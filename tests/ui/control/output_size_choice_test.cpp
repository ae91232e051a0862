/*
 * Checks what picking an entry in the output size list does to the composition. A new size is
 * stored by index and name, picks the matching printer template, raises two flags and requests a
 * pass, so that the worker does the reallocation. The current size and an oversized one must
 * change nothing. The remaining tests cover how the list finds its selection again from the stored
 * name and index.
 */
#include <QComboBox>

#include "ControlWindowFixture.h"
#include "support/RecordingAlerts.h"

namespace plovik::test {
namespace {

using OutputSizeChoiceTest = ControlWindowTest;

// QComboBox emits activated only for a user's choice, not for setCurrentIndex, so the signal is
// sent by hand after the index has moved.
void choose(QComboBox* sizes, int index) {
  sizes->setCurrentIndex(index);
  emit sizes->activated(index);
}

TEST_F(OutputSizeChoiceTest, ListShowsEverySizeWithTheCurrentOneSelected) {
  ASSERT_EQ(outlet<QComboBox>("comboBoxImageSizes")->count(), 3);
  EXPECT_EQ(outlet<QComboBox>("comboBoxImageSizes")->itemText(1), "5x7");
  EXPECT_EQ(outlet<QComboBox>("comboBoxImageSizes")->currentIndex(), 0);
}

TEST_F(OutputSizeChoiceTest, ChoosingTheCurrentSizeRequestsNothing) {
  // A template other than the one this size would select, so that an unwanted template update
  // would be noticed.
  composition->oPLVInfo->iSelectedPrinterTemplate = 1;
  composition->oPLVInfo->sSelectedPrinterTemplate = "Two Up";
  const int before = requests();
  choose(outlet<QComboBox>("comboBoxImageSizes"), 0);
  EXPECT_EQ(requests(), before);
  EXPECT_FALSE(composition->bChangeImageSize.load());
  EXPECT_FALSE(composition->bNewOutputSize.load());
  EXPECT_EQ(composition->oPLVInfo->iSelectedPrinterTemplate, 1);
  EXPECT_TRUE(peers.calls.empty());
}

TEST_F(OutputSizeChoiceTest, ChoosingAnotherSizeAsksTheWorkerToReallocate) {
  const int before = requests();
  // Kept to show that the width is still the old one after the handler returns; only the flags
  // tell the worker to change it.
  const int width = composition->iOutputPixelWidth;
  choose(outlet<QComboBox>("comboBoxImageSizes"), 1);
  EXPECT_EQ(requests(), before + 1);
  EXPECT_EQ(composition->iSelecteImageSize, 1);
  EXPECT_EQ(composition->sImageSizeName, "5x7");
  EXPECT_TRUE(composition->bChangeImageSize.load());
  EXPECT_TRUE(composition->bNewOutputSize.load());
  EXPECT_EQ(composition->oPLVInfo->iSelectedPrinterTemplate, 0);
  EXPECT_EQ(composition->oPLVInfo->sSelectedPrinterTemplate, "One Up");
  EXPECT_EQ(peers.calls, std::vector<std::string>{"imageSizeChange"});
  // The layer buffers are the worker's: the main thread reallocated nothing.
  EXPECT_EQ(composition->iOutputPixelWidth, width);
}

TEST_F(OutputSizeChoiceTest, AnOversizedEntryIsRefusedWithAMessageAndTheListShowsTheSizeInUse) {
  RecordingAlerts alerts;
  ImageSize& banner = composition->oImageSize[2];
  // At 300 dots per inch a height of 1000 means 300,000 pixels. The entry keeps its name, which is
  // why the message is searched for 8x10.
  banner.dWidth = 4;
  banner.dHeight = 1000;
  banner.dotsPerInch = 300;
  composition->oPLVInfo->sSelectedPrinterTemplate = "Two Up";
  const int before = requests();
  choose(outlet<QComboBox>("comboBoxImageSizes"), 2);
  EXPECT_EQ(requests(), before);
  EXPECT_EQ(composition->iSelecteImageSize, 0);
  EXPECT_EQ(composition->sImageSizeName, "4x6");
  EXPECT_FALSE(composition->bChangeImageSize.load());
  EXPECT_EQ(composition->oPLVInfo->sSelectedPrinterTemplate, "Two Up");
  // choose has already moved the list to entry 2, so index 0 here means that the handler put the
  // selection back.
  EXPECT_EQ(outlet<QComboBox>("comboBoxImageSizes")->currentIndex(), 0);
  ASSERT_EQ(alerts.shown().size(), 1u);
  EXPECT_NE(alerts.shown()[0].message.find("\"8x10\""), std::string::npos);
  EXPECT_TRUE(peers.calls.empty());
}

TEST_F(OutputSizeChoiceTest, TemplateTitleFoundFollowsTheSize) {
  // Each pair is a size name and the title of its printer template. The list has to be refilled
  // before an entry is chosen, since it still shows the previous sizes.
  setSizes({{"4x6", "Two Up"}, {"5x7", "Two Up"}});
  controller->updateComboBoxImageSize();
  choose(outlet<QComboBox>("comboBoxImageSizes"), 1);
  EXPECT_EQ(composition->oPLVInfo->iSelectedPrinterTemplate, 1);
  EXPECT_EQ(composition->oPLVInfo->sSelectedPrinterTemplate, "Two Up");
}

TEST_F(OutputSizeChoiceTest, UnmatchedTemplateTitleSelectsTemplateZeroWithThatTitle) {
  // Starting from template 1 shows that index 0 is set by the choice. The title is kept even
  // though no template has it, so index and title can disagree.
  composition->oPLVInfo->iSelectedPrinterTemplate = 1;
  choose(outlet<QComboBox>("comboBoxImageSizes"), 2);
  EXPECT_EQ(composition->oPLVInfo->iSelectedPrinterTemplate, 0);
  EXPECT_EQ(composition->oPLVInfo->sSelectedPrinterTemplate, "Missing Template");
}

TEST_F(OutputSizeChoiceTest, DuplicateNamesSelectTheLaterEntry) {
  setSizes({{"Portrait", ""}, {"Square", ""}, {"Portrait", ""}});
  composition->sImageSizeName = "Portrait";
  composition->iSelecteImageSize = 0;
  controller->updateComboBoxImageSize();
  controller->updateMainUI();
  // The stored name is looked up again and the last match wins, so the index moves from 0 to 2
  // although entry 0 has the same name.
  EXPECT_EQ(composition->iSelecteImageSize, 2);
  EXPECT_EQ(outlet<QComboBox>("comboBoxImageSizes")->currentIndex(), 2);
}

TEST_F(OutputSizeChoiceTest, UnknownNameKeepsTheSelectedIndex) {
  composition->sImageSizeName = "Gone";
  composition->iSelecteImageSize = 1;
  controller->updateMainUI();
  // A failed lookup leaves the index alone instead of clearing it, so the list keeps showing entry
  // 1.
  EXPECT_EQ(composition->iSelecteImageSize, 1);
  EXPECT_EQ(outlet<QComboBox>("comboBoxImageSizes")->currentIndex(), 1);
}

TEST_F(OutputSizeChoiceTest, NoSelectedSizeSelectsNoItem) {
  // QComboBox uses -1 for no current item, so the stored index can be passed on as it is.
  composition->iSelecteImageSize = -1;
  controller->updateComboBoxImageSize();
  EXPECT_EQ(outlet<QComboBox>("comboBoxImageSizes")->currentIndex(), -1);
}

}  // namespace
}  // namespace plovik::test
