/*
 * Checks what a freshly built SystemInfo holds and how ChangeImageSize turns the selected size
 * entry into pixel dimensions and buffers. Tables of defaults are read through small lambdas,
 * while the size tests set up the entries and the selected index before they call ChangeImageSize.
 * That call either applies the entry or refuses it, and after a refusal it goes back to the size
 * in use or, when there is none, to the first entry of the list. RecordingAlerts captures the
 * messages on the way. The last test follows the save button's title through a batch review.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "model/catalogues/OutputPixels.h"
#include "model/composition/SystemInfo.h"
#include "support/Files.h"
#include "support/RecordingAlerts.h"
#include "support/TempHome.h"

namespace plovik {
namespace {

// Construction leaves the two counts one apart, so they already differ before a request is made.
// StartUpdate adds one to the new count: 2 becomes 3.
TEST(SystemInfo, CountersStartOneRequestAhead) {
  auto si = std::make_unique<SystemInfo>();
  EXPECT_EQ(si->iCurrentThreadCount.load(), 1);
  EXPECT_EQ(si->iNewThreadCount.load(), 2);
  si->StartUpdate();
  EXPECT_EQ(si->iNewThreadCount.load(), 3);
}

TEST(SystemInfo, FixedLabels) {
  auto si = std::make_unique<SystemInfo>();
  // Slots 0 and 1 give their position in words, while slot 2 uses ABSOLUTE and carries its place
  // in xPos and yPos.
  const FontObject& title = si->oFontLabelObject[0];
  EXPECT_EQ(title.sText, "");
  EXPECT_EQ(title.sFontName, "Arial");
  EXPECT_EQ(title.sLabelSize, "Medium");
  EXPECT_EQ(title.sLocation, "Top Center");
  EXPECT_EQ(title.sFontColor, "White");
  EXPECT_TRUE(title.bDropShadow);
  const FontObject& note = si->oFontLabelObject[1];
  EXPECT_EQ(note.sLabelSize, "Small");
  EXPECT_EQ(note.sLocation, "Bottom Right");
  EXPECT_EQ(note.sFontColor, "Black");
  EXPECT_FALSE(note.bDropShadow);
  const FontObject& absolute = si->oFontLabelObject[2];
  EXPECT_EQ(absolute.sLocation, "ABSOLUTE");
  EXPECT_DOUBLE_EQ(absolute.xPos, 0.1);
  EXPECT_DOUBLE_EQ(absolute.yPos, 0.2);
}

// One row of the default tables. The reader returns double so that flags, integers, counters and
// floating-point fields fit the same table. The expected values are small whole numbers, which
// double holds exactly, so a plain EXPECT_EQ is enough.
struct Default {
  const char* field;
  std::function<double(const SystemInfo&)> value;
  double expected;
};

// GoogleTest finds this overload by argument lookup and prints the field name for a failing row;
// without it the parameter would appear as raw bytes.
void PrintTo(const Default& d, std::ostream* os) { *os << d.field; }

class SystemInfoDefault : public ::testing::TestWithParam<Default> {};

TEST_P(SystemInfoDefault, AfterConstruction) {
  auto si = std::make_unique<SystemInfo>();
  EXPECT_EQ(GetParam().value(*si), GetParam().expected) << GetParam().field;
}

// The member text is pasted behind si., so an expression such as pReplayBuffer.size() works as
// well as a plain field. The same text becomes the row's label through #name. The lambda captures
// nothing, so a row can be built before a composition exists.
#define FIELD(name, expected)                                                          \
  Default {                                                                            \
#name, [](const SystemInfo& si) { return static_cast<double>(si.name); }, expected \
  }
// Works like FIELD for a member reached through a layer pointer: LAYER(pForegroundBitmapInfo,
// fScale, 1.0) reads si.pForegroundBitmapInfo->fScale and is labelled
// "pForegroundBitmapInfo.fScale".
#define LAYER(layer, name, expected)                                                                     \
  Default {                                                                                              \
#layer "." #name, [](const SystemInfo& si) { return static_cast<double>(si.layer->name); }, expected \
  }

// These values hold for a composition that found no size list: no entries, no selection (-1) and
// an output height of 0. bNewOutputSize starts set all the same.
INSTANTIATE_TEST_SUITE_P(
    Composition, SystemInfoDefault,
    ::testing::Values(FIELD(iCurrentTemplateIndex, -1), FIELD(iActiveBitmap, 0), FIELD(baseRed, 40),
                      FIELD(baseGreen, 135), FIELD(baseBlue, 20), FIELD(iFontObjectCount, 0),
                      FIELD(iSelectedFontObject, -1), FIELD(iSelectedImageObject, -1),
                      FIELD(iSelecteImageSize, -1), FIELD(bNewOutputSize, 1), FIELD(bChangeImageSize, 0),
                      FIELD(bSkipHiRes, 0), FIELD(bBackgroundFrozen, 0), FIELD(bLightroomActive, 0),
                      FIELD(bBatchReviewActive, 0), FIELD(iNextAdjGalleryItem, -1),
                      FIELD(iAdjGalleryCount, 12), FIELD(iNextGalleryItem, 0), FIELD(iReplayBufferCount, 0),
                      FIELD(pReplayBuffer.size(), 5000), FIELD(pReplaySavedBuffer.size(), 5000),
                      FIELD(iImageSizeCount, 0), FIELD(iOutputPixelHeight, 0)));

// The three layers are told apart by iBitmapType 0, 1 and 2. Foreground and background start with
// bOrgFileChange set, the combined layer does not. Index 4 * 11 is 44, so the four iSelectiveHSI
// rows check elements 44 to 47 as 330, 50, 100 and 50.
INSTANTIATE_TEST_SUITE_P(
    Layers, SystemInfoDefault,
    ::testing::Values(
        LAYER(pForegroundBitmapInfo, iBitmapType, 0), LAYER(pBackgroundBitmapInfo, iBitmapType, 1),
        LAYER(pCombinedBitmapInfo, iBitmapType, 2), LAYER(pForegroundBitmapInfo, bOrgFileChange, 1),
        LAYER(pBackgroundBitmapInfo, bOrgFileChange, 1), LAYER(pCombinedBitmapInfo, bOrgFileChange, 0),
        LAYER(pCombinedBitmapInfo, bHaveBaseGreen, 0), LAYER(pForegroundBitmapInfo, bFlipHorz, 0),
        LAYER(pForegroundBitmapInfo, fScale, 1.0), LAYER(pForegroundBitmapInfo, fOrgScale, 1.0),
        LAYER(pForegroundBitmapInfo, iContrast, 50), LAYER(pCombinedBitmapInfo, sliderAdjustBaseGreen, 100),
        LAYER(pCombinedBitmapInfo, sliderRemoveGreenAreas, 40),
        LAYER(pCombinedBitmapInfo, sliderRestoredDarkAreas, 60),
        LAYER(pCombinedBitmapInfo, sliderWhiteAdjust, 40),
        LAYER(pCombinedBitmapInfo, sliderGreenTintAreas, 100),
        LAYER(pCombinedBitmapInfo, sliderTransparentcyAdjustment, 100),
        LAYER(pCombinedBitmapInfo, sliderWhiteBalance, 100), LAYER(pCombinedBitmapInfo, sliderSolidColor, 0),
        LAYER(pBackgroundBitmapInfo, bApplySelectiveColor, 1),
        LAYER(pBackgroundBitmapInfo, iOverlayColorBlue, 255),
        LAYER(pBackgroundBitmapInfo, iOverlayColorPercent, 0), LAYER(pBackgroundBitmapInfo, iKeepWhite, 10),
        LAYER(pBackgroundBitmapInfo, iSelectiveHSI[4 * 11], 330),
        LAYER(pBackgroundBitmapInfo, iSelectiveHSI[4 * 11 + 1], 50),
        LAYER(pBackgroundBitmapInfo, iSelectiveHSI[4 * 11 + 2], 100),
        LAYER(pBackgroundBitmapInfo, iSelectiveHSI[4 * 11 + 3], 50),
        LAYER(pForegroundBitmapInfo, bPreserveLuminosity, 1),
        LAYER(pForegroundBitmapInfo, iColorScaleSlider, 100), LAYER(pForegroundBitmapInfo, iComboZoom, 250),
        LAYER(pForegroundBitmapInfo, iComboScaleSlider, 100.0),
        LAYER(pForegroundBitmapInfo, fComboScale, 1.0)));

// GoogleTest needs a different prefix for each instantiation of one suite, which is why the tables
// are called Composition, Layers and KeyingAndEffects.
INSTANTIATE_TEST_SUITE_P(
    KeyingAndEffects, SystemInfoDefault,
    ::testing::Values(FIELD(bEZCombine, 1), FIELD(iMacroHairColor, 4), FIELD(iMacroTransparency, 2),
                      FIELD(iMacroShadows, 1), FIELD(bUseAdaptiveBackgroundGreen, 1),
                      FIELD(bAVPShadowRemoval, 1), FIELD(bAdvancedBlending, 1), FIELD(bUseBlueLogic, 0),
                      FIELD(iGreenProtectMode, 0), FIELD(iSliderBackgroundGreen, 30),
                      FIELD(iSliderProtectionRadius, 30), FIELD(iSliderShirtProtection, 50),
                      FIELD(bRemoveInsideBaseGreen, 1), FIELD(bShowGreenProtection, 0),
                      FIELD(bAdvancedHairDetectionON, 0), FIELD(iHaveShadow, 1), FIELD(iSliderShadowBlur, 0),
                      FIELD(dSliderBlur, 0), FIELD(iBlendEdges, 20), FIELD(iSliderReflectionScale, 75),
                      FIELD(iSliderReflectionSkew, 75), FIELD(iSliderReflectionSkewBase, 30),
                      FIELD(iSliderReflectionRippleHeight, 20), FIELD(iSliderReflectionTransparency, 60),
                      FIELD(iLightingSliderXLoc, 100), FIELD(iLightingSliderYLoc, 100),
                      FIELD(iLightingSliderSize, 100), FIELD(iLightingSliderStartLight, 70),
                      FIELD(iLightingSliderEndLight, 0), FIELD(iLightingApplyTo, 3),
                      FIELD(iSliderlSilhouetteX, 50), FIELD(iSliderlSilhouetteY, 50),
                      FIELD(iGlobalSmoothingMode, 0), FIELD(iCartoonEffectType, 0)));

TEST(SystemInfo, NamesAndOwnedObjects) {
  auto si = std::make_unique<SystemInfo>();
  // The name is preset although the selected index is still -1. It is also the name of the entry
  // that gets selected when the shipped lists are installed.
  EXPECT_EQ(si->sImageSizeName, "5x7 200 Vert");
  EXPECT_EQ(si->sEventEmail, "");
  EXPECT_TRUE(si->oPLVInfo);
  EXPECT_TRUE(si->oImageTexture);
  EXPECT_TRUE(si->oReflectionTexture);
  EXPECT_TRUE(si->oFrame);
  EXPECT_TRUE(si->oFrameOverlay);
  // Without a size table nothing is allocated.
  EXPECT_FALSE(si->pForegroundBitmapInfo->pBitmapData);
  EXPECT_FALSE(si->pCombinedBitmapInfo->pBitmapDataLowRes);
}

// Inches and dots per inch go in; full and reduced pixel sizes come out. The reduced dpi is a
// whole number, and multiplying it by the inches gives the reduced sides: 92 * 5 = 460 and 92 * 7
// = 644.
struct SizeCase {
  double width, height;
  int dpi;
  int pixelWidth, pixelHeight, lowResDpi, lowResWidth, lowResHeight;
};

void PrintTo(const SizeCase& c, std::ostream* os) { *os << c.width << "x" << c.height << "@" << c.dpi; }

class OutputSize : public ::testing::TestWithParam<SizeCase> {};

// iSelecteImageSize is still -1 here, so ChangeImageSize has to fall back on entry 0 by itself.
TEST_P(OutputSize, FromTheFirstEntryWhenNoneIsSelected) {
  const SizeCase& c = GetParam();
  auto si = std::make_unique<SystemInfo>();
  si->oImageSize[0].dWidth = c.width;
  si->oImageSize[0].dHeight = c.height;
  si->oImageSize[0].dotsPerInch = c.dpi;
  si->iImageSizeCount = 1;
  // Cleared first, since construction sets it; the check at the end then proves that the size
  // change raised it again.
  si->pForegroundBitmapInfo->bOrgFileChange = false;

  si->ChangeImageSize();

  EXPECT_EQ(si->iOutputPixelWidth, c.pixelWidth);
  EXPECT_EQ(si->iOutputPixelHeight, c.pixelHeight);
  EXPECT_EQ(si->iOutputImageLowResDPI, c.lowResDpi);
  EXPECT_EQ(si->iOutputPixelLowResWidth, c.lowResWidth);
  EXPECT_EQ(si->iOutputPixelLowResHeight, c.lowResHeight);
  ASSERT_TRUE(si->pBackgroundBitmapInfo->pBitmapDataLowRes);
  EXPECT_EQ(si->pBackgroundBitmapInfo->pBitmapDataLowRes->width(), c.lowResWidth);
  EXPECT_TRUE(si->pForegroundBitmapInfo->bOrgFileChange.load());
}

// Full size is inches times dpi, as in 4 * 300 = 1200 by 6 * 300 = 1800. The reduced dpi falls as
// the area grows, so that each reduced picture stays a little under 300000 pixels: 460 * 644 =
// 296240, 444 * 666 = 295704, 488 * 610 = 297680. Swapping width and height keeps the dpi at 92.
INSTANTIATE_TEST_SUITE_P(Sizes, OutputSize,
                         ::testing::Values(SizeCase{5, 7, 200, 1000, 1400, 92, 460, 644},
                                           SizeCase{7, 5, 200, 1400, 1000, 92, 644, 460},
                                           SizeCase{4, 6, 300, 1200, 1800, 111, 444, 666},
                                           SizeCase{8, 10, 300, 2400, 3000, 61, 488, 610}));

ImageSize sizeEntry(double width, double height, int dpi, const char* name) {
  ImageSize size;
  size.dWidth = width;
  size.dHeight = height;
  size.dotsPerInch = dpi;
  size.sName = name;
  return size;
}

// An entry that ChangeImageSize must turn down while a good size is already in use.
struct RefusedCase {
  double width, height;
  int dpi;
};

class RefusedSize : public ::testing::TestWithParam<RefusedCase> {};

// An entry without area, or one whose pixel sizes cannot be buffers, keeps the size and buffers there were.
TEST_P(RefusedSize, KeepsThePreviousSize) {
  const RefusedCase& c = GetParam();
  auto si = std::make_unique<SystemInfo>();
  si->iImageSizeCount = 2;
  si->oImageSize[0] = sizeEntry(5, 7, 200, "5x7");
  si->oImageSize[1] = sizeEntry(c.width, c.height, c.dpi, "bad");
  // The good entry is applied first, so that there is a size and a buffer to go back to.
  si->iSelecteImageSize = 0;
  si->ChangeImageSize();
  // Kept for the pointer comparison further down: the refusal has to leave this very buffer in
  // place, not allocate another of equal size.
  const PixelBufferPtr before = si->pCombinedBitmapInfo->pBitmapData;
  ASSERT_TRUE(before);

  const std::string name = si->imageSizeName();

  // As a project load names the entry it brings.
  si->iSelecteImageSize = 1;
  si->sImageSizeName = "bad";
  si->ChangeImageSize();

  EXPECT_EQ(si->iOutputPixelWidth, 1000);
  EXPECT_EQ(si->iOutputPixelLowResHeight, 644);
  EXPECT_DOUBLE_EQ(si->dOutputImageWidthInInches, 5);
  EXPECT_EQ(si->pCombinedBitmapInfo->pBitmapData, before);
  // The composition names the size its buffers have, not the refused one.
  EXPECT_EQ(si->iSelecteImageSize, 0);
  EXPECT_EQ(si->imageSizeName(), name);
}

// The rows fail for different reasons: a zero or negative side, zero dpi, or NaN, which slips
// through a bare <= 0 test because that comparison is false. 1e300 exceeds an int. 1e6 inches at
// 300 dpi gives 3e8 pixels a side, which fits a 32-bit int while the product of the sides does
// not. 4 by 1000 inches comes to 360 megapixels. 1e-150 still has a positive area of 1e-300 but
// amounts to no whole pixel, and 1e-200 squared underflows to 0.
INSTANTIATE_TEST_SUITE_P(Entries, RefusedSize,
                         ::testing::Values(RefusedCase{5, 0, 200}, RefusedCase{0, 7, 200},
                                           RefusedCase{5, 7, 0}, RefusedCase{-5, 7, 200},
                                           RefusedCase{std::nan(""), 7, 200}, RefusedCase{5, 1e300, 200},
                                           RefusedCase{1e6, 1e6, 300}, RefusedCase{4, 1000, 300},
                                           RefusedCase{1e-150, 1e-150, 300},
                                           RefusedCase{1e-200, 1e-200, 300}));

// The bound itself is allowed: 10 by 25 inches at 1000 dpi is 10000 * 25000 = 250000000 pixels,
// and 10.001 inches adds 25000 more. 40 by 60 at 300 dpi is 216 megapixels in either orientation.
// The tiny 1e-150 entry gets no message here, because oversizeRefusal answers for sizes that are
// too large; RefusedSize covers its rejection by ChangeImageSize.
TEST(OutputSize, AtMostTwoHundredFiftyMegapixelsWithAMessageNamingTheSize) {
  const struct {
    double width, height;
    int dpi;
    bool refused;
  } cases[] = {
      {40, 60, 300, false},     {60, 40, 300, false}, {10, 25, 1000, false},
      {10.001, 25, 1000, true}, {4, 1000, 300, true}, {1e-150, 1e-150, 300, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + "@" + std::to_string(c.dpi));
    // An empty string means there is no objection, so it has to be empty exactly when refused is
    // false.
    EXPECT_EQ(!oversizeRefusal("Poster", c.width, c.height, c.dpi).empty(), c.refused);
  }
  // 4 * 300 = 1200 and 1000 * 300 = 300000, together 360 million pixels. The text has to give both
  // the size asked for and the bound.
  const std::string message = oversizeRefusal("4x1000 300", 4, 1000, 300);
  for (const char* part : {"\"4x1000 300\"", "1200 x 300000 pixels", "360 megapixels", "250 megapixels"})
    EXPECT_NE(message.find(part), std::string::npos) << part << " in " << message;
}

TEST(OutputSize, AnOversizedEntryIsToldAndTheListKeepsIt) {
  // The temporary home comes first because the list file has to be in place when the composition
  // is built and reads it.
  test::TempHome temp;
  test::RecordingAlerts alerts;
  test::writeFileBytes(
      temp.supportDir() / "PLVXML" / "CustomImageSize.xml",
      "<ImageSizeList><ImageSize><sName>Small</sName><dWidth>1</dWidth><dHeight>1.5</dHeight>"
      "<dotsPerInch>40</dotsPerInch></ImageSize><ImageSize><sName>Banner</sName>"
      "<dWidth>4</dWidth><dHeight>1000</dHeight><dotsPerInch>300</dotsPerInch>"
      "</ImageSize></ImageSizeList>");
  auto si = std::make_unique<SystemInfo>();
  // The custom entries start at index 0 in this home: Small, then Banner.
  ASSERT_GE(si->iImageSizeCount, 2);
  ASSERT_EQ(si->oImageSize[1].sName, "Banner");
  si->iSelecteImageSize = 0;
  si->ChangeImageSize();
  // Counted here so that messages from the build or the first size change do not disturb the check
  // below.
  const std::size_t alertsBefore = alerts.shown().size();

  si->iSelecteImageSize = 1;
  si->ChangeImageSize();
  // Still the size of Small: 1 inch * 40 dpi = 40 pixels.
  EXPECT_EQ(si->iOutputPixelWidth, 40);
  EXPECT_EQ(si->iSelecteImageSize, 0);
  ASSERT_EQ(alerts.shown().size(), alertsBefore + 1);
  EXPECT_NE(alerts.shown().back().message.find("1200 x 300000"), std::string::npos);

  // The user's entry stays in the list when it is next written.
  ASSERT_TRUE(si->SaveCustomImageSizesFromXML());
  // Read back from disk, as the list in memory would not show whether the refused entry was
  // dropped on writing.
  EXPECT_NE(test::readFileBytes(temp.supportDir() / "PLVXML" / "CustomImageSize.xml").find("Banner"),
            std::string::npos);
}

// With no size applied yet there is no previous size to keep: an unknown selection, or a default
// project naming an entry above the bound, takes the first entry (the second saying so).
TEST(OutputSize, WithoutAPreviousSizeAnUnknownOrOversizedSelectionTakesTheFirstEntry) {
  // Index 5 lies past the two entries of the list, so it is unknown rather than refused. Index 1
  // exists but would need 4 * 300 by 1000 * 300 pixels.
  const struct {
    const char* selection;
    int index;
    std::string name;
    std::string told;  // in the alert; empty for none
  } cases[] = {
      {"unknown", 5, "gone", ""},
      {"oversized", 1, "Banner", "1200 x 300000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.selection);
    // Alerts and composition are made anew for each case, as a size applied by the first case
    // would be the previous size of the second.
    test::RecordingAlerts alerts;
    auto si = std::make_unique<SystemInfo>();
    si->iImageSizeCount = 2;
    si->oImageSize[0] = sizeEntry(4, 6, 300, "4x6 300");
    si->oImageSize[1] = sizeEntry(4, 1000, 300, "Banner");
    si->iSelecteImageSize = c.index;
    si->sImageSizeName = c.name;

    si->ChangeImageSize();

    // Index, name and pixel sizes must move to the first entry together: 4 * 300 = 1200 and 6 *
    // 300 = 1800.
    EXPECT_EQ(si->iSelecteImageSize, 0);
    EXPECT_EQ(si->sImageSizeName, "4x6 300");
    EXPECT_EQ(si->iOutputPixelWidth, 1200);
    EXPECT_EQ(si->iOutputPixelHeight, 1800);
    EXPECT_TRUE(si->buffersMatchOutputSize());
    // An unknown selection is replaced without a message; the alert belongs to the oversized case.
    if (c.told.empty()) {
      EXPECT_TRUE(alerts.shown().empty());
      continue;
    }
    ASSERT_EQ(alerts.shown().size(), 1u);
    const std::string message = alerts.shown()[0].message;
    EXPECT_NE(message.find(c.told), std::string::npos) << message;
    EXPECT_NE(message.find("The first size of the list, \"4x6 300\", is used instead."), std::string::npos)
        << message;
    EXPECT_EQ(message.find("previous size"), std::string::npos) << message;
  }
}

// The first entry refused as well: no size is kept, and the alert says so rather than promising one.
TEST(OutputSize, WhenTheFirstEntryIsRefusedTooTheAlertSaysNoSizeIsInUse) {
  test::RecordingAlerts alerts;
  auto si = std::make_unique<SystemInfo>();
  si->iImageSizeCount = 2;
  si->oImageSize[0] = sizeEntry(4, 1000, 300, "Banner");
  // 5 * 300 by 1000 * 300 is 450 megapixels and Banner has 360, so both lie above the bound of
  // 250.
  si->oImageSize[1] = sizeEntry(5, 1000, 300, "Wide banner");
  si->iSelecteImageSize = 1;
  si->sImageSizeName = "Wide banner";

  si->ChangeImageSize();

  const std::vector<AlertRequest> shown = alerts.shown();
  // Two attempts give two alerts, in order: the first refuses the selection and announces Banner,
  // the second refuses Banner and carries kNoOutputSize.
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_NE(shown[0].message.find("The first size of the list, \"Banner\", is used instead."), std::string::npos)
      << shown[0].message;
  EXPECT_NE(shown[1].message.find(kNoOutputSize), std::string::npos) << shown[1].message;
  for (const AlertRequest& alert : shown) EXPECT_EQ(alert.message.find("previous size"), std::string::npos);
}

// Keeps the titles in the order they arrive, so that a missing, extra or misplaced change shows
// up.
class RecordingSaveButton : public SaveButton {
 public:
  void setSaveTitle(const std::string& title) override { titles.push_back(title); }
  std::vector<std::string> titles;
};

TEST(SystemInfo, BatchReviewRetitlesSave) {
  auto si = std::make_unique<SystemInfo>();
  RecordingSaveButton button;
  // The recording button is not attached yet, so this call must manage without it. The call is
  // repeated after attaching, and the list at the end holds a single "Save to Batch", from that
  // second call.
  si->setBatchReviewActive("/tmp/out/result.jpg");
  si->pSaveButton = &button;
  si->setBatchReviewActive("/tmp/out/result.jpg");
  EXPECT_TRUE(si->bBatchReviewActive.load());
  EXPECT_EQ(si->sBatchReviewFileSavePath, "/tmp/out/result.jpg");
  si->setBatchReviewNotActive();
  EXPECT_FALSE(si->bBatchReviewActive.load());
  EXPECT_EQ(button.titles, (std::vector<std::string>{"Save to Batch", "Save"}));
}

}  // namespace
}  // namespace plovik
