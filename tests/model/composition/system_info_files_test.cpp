// A composition reads the settings file and both catalogues itself when it is built.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "model/composition/SystemInfo.h"
#include "support/TempHome.h"

namespace fs = std::filesystem;

namespace plovik {
namespace {

// The base supplies temp_, whose home folder takes the place of the user's, so the files a test
// writes are the ones its composition reads.
struct SystemInfoFilesTest : test::TempHomeTest {};

TEST_F(SystemInfoFilesTest, SelectsTheDefaultSizeFromTheShippedListAndSizesTheBuffers) {
  test::installStandardLists();
  auto si = std::make_unique<SystemInfo>();
  ASSERT_GT(si->iImageSizeCount, 0);
  ASSERT_GE(si->iSelecteImageSize, 0);
  EXPECT_EQ(si->oImageSize[si->iSelecteImageSize].sName, "5x7 200 Vert");
  // The size is 5 by 7 inches at 200 dots per inch: 5 * 200 = 1000 and 7 * 200 = 1400.
  EXPECT_EQ(si->iOutputPixelWidth, 1000);
  EXPECT_EQ(si->iOutputPixelHeight, 1400);
  ASSERT_GT(si->iPrinterPageCount, 0);
  const int page = si->oPLVInfo->iSelectedPrinterTemplate;
  // The selected paper follows from the chosen size: its title has to equal the size entry's
  // sDefaultPrinterPage.
  EXPECT_EQ(si->oPrinterPages[page].sPageTitle, si->oImageSize[si->iSelecteImageSize].sDefaultPrinterPage);
}

TEST_F(SystemInfoFilesTest, TakesTheStartUpSourcesFromTheSettingsFile) {
  PLVInfo settings;
  settings.sStartupFileForegroundPath = "~/Pictures/subject.jpg";
  settings.sStartupFileBackgroundPath = "/shots/beach.png";
  ASSERT_TRUE(settings.SavePLVFile());

  auto si = std::make_unique<SystemInfo>();
  // A leading ~ is replaced by the home folder, while the absolute background path comes through
  // unchanged.
  EXPECT_EQ(si->pForegroundBitmapInfo->sSourceImageFullPath, temp_.home().string() + "/Pictures/subject.jpg");
  EXPECT_EQ(si->pBackgroundBitmapInfo->sSourceImageFullPath, "/shots/beach.png");
}

TEST_F(SystemInfoFilesTest, WithoutAnyListTheCompositionHasNoSizeAndNoBuffers) {
  auto si = std::make_unique<SystemInfo>();
  EXPECT_EQ(si->iImageSizeCount, 0);
  // -1 means no selection, so it must not be used as an index into oImageSize.
  EXPECT_EQ(si->iSelecteImageSize, -1);
  EXPECT_FALSE(si->pForegroundBitmapInfo->pBitmapData);
}

}  // namespace
}  // namespace plovik
