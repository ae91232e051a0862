/*
 * Checks the colour steps that follow keying: the output look, the channel shifts, the pull
 * towards white and the silhouette. Settings in a SystemInfo are turned into a ForegroundLooks by
 * deriveForegroundLooks, and applyForegroundLooks then works on one colour in working order, so a
 * test converts into that order before the call and back after it. A silhouette is prepared first,
 * from the same settings and the output size, and is then either sampled directly or handed to
 * deriveForegroundLooks. An empty result from prepareSilhouette means failure, whereas a
 * silhouette that is merely switched off is a value with active false.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QImageWriter>

#include "engine/ExpectColor.h"
#include "engine/compositing/LayerAdjustments.h"
#include "support/TempHome.h"

namespace plovik {
namespace {

struct LookCase {
  int mode;
  Rgb color, expected;
};

class Look : public ::testing::TestWithParam<LookCase> {};

// Pins outputLook alone first, then the whole derive and apply path under both channel orders, so
// a failure in the second part alone points to the reordering or the derivation.
TEST_P(Look, IsTheSameWithAndWithoutBlueLogic) {
  const LookCase c = GetParam();
  expectColor(outputLook(c.color, c.mode), c.expected);
  test::TempHome home;
  SystemInfo composition;
  composition.iForegroundOutputMode = c.mode;
  BitmapInfo foreground, combined;
  for (bool blueLogic : {false, true}) {
    composition.bUseBlueLogic = blueLogic;
    ForegroundLooks looks = deriveForegroundLooks(composition, foreground, combined, Silhouette{});
    // Cleared by hand so that the pull towards white cannot take part in the result; only the look
    // is measured.
    looks.whiteAreas = false;
    // Both conversions must get the same flag. Under blue logic {200, 100, 50} enters as red 200,
    // key 50, other 100, and a look that weighs channels by position would give another grey.
    const WorkingColor result = applyForegroundLooks(toWorkingOrder(c.color, blueLogic), looks, 0, 0);
    expectColor(toTrueOrder(result, blueLogic), c.expected);
  }
}

// Mode 3 leaves the colour alone here because a default Silhouette is passed in; its drawing is
// covered by the SilhouetteFile tests.
INSTANTIATE_TEST_SUITE_P(Modes, Look,
                         ::testing::Values(LookCase{0, {200, 100, 50}, {200, 100, 50}},
                                           LookCase{1, {200, 100, 50}, {155, 155, 155}},
                                           LookCase{2, {200, 100, 50}, {155, 0.82 * 155, 0.64 * 155}},
                                           LookCase{3, {10, 20, 30}, {10, 20, 30}}));

TEST(ForegroundLooks, ColourShiftsFollowTheTrueChannelsUnderBlueLogic) {
  test::TempHome home;
  SystemInfo composition;
  composition.bUseBlueLogic = true;
  BitmapInfo foreground, combined;
  foreground.iRedDelta = -20;
  foreground.iGreenDelta = 30;
  foreground.iBlueDelta = 200;
  ForegroundLooks looks = deriveForegroundLooks(composition, foreground, combined, Silhouette{});
  looks.whiteAreas = false;
  // Working order under blue logic: red, key (blue), other (green).
  const WorkingColor result = applyForegroundLooks({10, 100, 50}, looks, 0, 0);
  // Red is 10 - 20 = -10, held at 0. The key takes the blue shift, 100 + 200 = 300, held at 255,
  // and the other channel takes the green one, 50 + 30 = 80. Shifts applied by position would give
  // 130 and 250 for the last two.
  EXPECT_DOUBLE_EQ(result.r, 0);
  EXPECT_DOUBLE_EQ(result.k, 255);
  EXPECT_DOUBLE_EQ(result.o, 80);
}

struct WhiteCase {
  WorkingColor color;
  double whiteAdjust;
  WorkingColor expected;
};

class WhiteAreas : public ::testing::TestWithParam<WhiteCase> {};

TEST_P(WhiteAreas, PullsNearWhiteTowardsItsLargestChannel) {
  const WhiteCase c = GetParam();
  // The adjustment is passed in directly, so these cases do not depend on how
  // deriveForegroundLooks obtains it.
  const WorkingColor result = whiteAreas(c.color, c.whiteAdjust);
  EXPECT_NEAR(result.r, c.expected.r, 1e-9);
  EXPECT_NEAR(result.k, c.expected.k, 1e-9);
  EXPECT_NEAR(result.o, c.expected.o, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WhiteAreas,
    ::testing::Values(WhiteCase{{250, 255, 250}, 0, {250, 255, 250}},  // slider at 0: untouched
                                                                       // c = 7.07: both corrections apply
                      WhiteCase{{250, 255, 250}, 10, {251.6412427893639, 255, 251.79730564989572}},
                      WhiteCase{{200, 40, 30}, 40, {200, 40, 30}},  // red well above the key
                      WhiteCase{{3, 0, 2}, 40, {3, 0, 2}}));        // no key: no division by 0

// Keeps the composition between calls: a test changes one setting and prepares again, with
// everything else as it was.
class SilhouetteFile : public test::TempHomeTest {
 protected:
  SilhouetteFile() {
    composition.bOutputSilhouette = true;
    // 50 is the unshifted position on both axes, so with equal sizes each output pixel is covered
    // by the image.
    composition.iSliderlSilhouetteX = composition.iSliderlSilhouetteY = 50;
  }
  // Writes the image as a PNG file and prepares the silhouette from it for a width x height output.
  std::optional<Silhouette> prepared(const QImage& image, const char* name, int width, int height) {
    const std::string path = (temp_.home() / name).string();
    QImageWriter writer(QString::fromStdString(path));
    EXPECT_TRUE(writer.write(image)) << writer.errorString().toStdString();
    // The name stays set after the call, so a later direct prepareSilhouette reads the same file
    // again.
    composition.sSilhouetteFileName = path;
    return prepareSilhouette(composition, width, height);
  }
  SystemInfo composition;
};

// The looks panel's silhouette cell (mode 3) draws what the check box draws, image included; mode 4,
// which only a project holds, keeps its flat sample.
TEST_F(SilhouetteFile, TheSilhouetteCellDrawsWhatTheCheckBoxDraws) {
  struct Case {
    bool checkBox;
    int mode;
    bool active, imageDrawn;
  };
  // The rows separate two questions: whether a silhouette is active, and whether its colour comes
  // from the file. Mode 4 without the check box is the one row where they differ.
  const Case kCases[] = {{false, 0, false, false}, {true, 0, true, true},  {false, 3, true, true},
                         {true, 3, true, true},    {false, 4, true, false}, {false, 1, false, false}};
  QImage red(4, 4, QImage::Format_RGBA8888);
  red.fill(QColor(250, 20, 10));
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "check box " << c.checkBox << ", mode " << c.mode);
    composition.bOutputSilhouette = c.checkBox;
    composition.iForegroundOutputMode = c.mode;
    const std::optional<Silhouette> silhouette = prepared(red, "red.png", 4, 4);
    // Must hold for the inactive rows too: being switched off still yields a value, which the next
    // lines dereference.
    ASSERT_TRUE(silhouette);
    EXPECT_EQ(silhouette->active, c.active);
    // Black is expected both for an inactive silhouette and for mode 4, whose named file is not
    // loaded.
    expectColor(silhouetteColor(*silhouette, 1, 1), c.imageDrawn ? Rgb{250, 20, 10} : Rgb{0, 0, 0});
  }
  // A file that cannot be read ends the pass for the cell as for the check box.
  composition.bOutputSilhouette = false;
  composition.iForegroundOutputMode = 3;
  composition.sSilhouetteFileName = (temp_.home() / "missing.png").string();
  EXPECT_FALSE(prepareSilhouette(composition, 4, 4));
}

TEST_F(SilhouetteFile, OffsetBeyondTheEdgeGivesBlack) {
  QImage red(10, 10, QImage::Format_RGB32);
  red.fill(QColor(250, 20, 10));
  std::optional<Silhouette> silhouette = prepared(red, "red.png", 10, 10);
  ASSERT_TRUE(silhouette);
  // The far corner is still covered at slider 50, which shows that the black found there later
  // comes from the shift and not from the image's size.
  expectColor(silhouetteColor(*silhouette, 9, 9), {250, 20, 10});
  composition.iSliderlSilhouetteX = 100;  // shifted one image width: nothing covers the subject
  silhouette = prepareSilhouette(composition, 10, 10);
  ASSERT_TRUE(silhouette);
  expectColor(silhouetteColor(*silhouette, 0, 0), {0, 0, 0});
  expectColor(silhouetteColor(*silhouette, 9, 9), {0, 0, 0});
}

TEST_F(SilhouetteFile, GreyImageWithPaddedRowsIsReadAsColour) {
  // 3 grey bytes a row, padded to 4: read as 4 bytes a pixel it would run past its end.
  QImage grey(3, 3, QImage::Format_Grayscale8);
  // Values run from 40 to 200 in steps of 20, so each pixel is unique and a misread row or column
  // shows. Writing through scanLine skips the padding byte that ends each row.
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x) grey.scanLine(y)[x] = static_cast<uchar>(20 * (3 * y + x) + 40);
  const std::optional<Silhouette> silhouette = prepared(grey, "grey.png", 3, 3);
  ASSERT_TRUE(silhouette);
  // At scale 1 a sample falls on one source pixel, so the greys below can be compared exactly.
  EXPECT_DOUBLE_EQ(silhouette->scale, 1);
  expectColor(silhouetteColor(*silhouette, 2, 2), {200, 200, 200});
  // x comes first: pixel (1, 0) holds 20 * 1 + 40 = 60, while swapped arguments would read 20 * 3
  // + 40 = 100.
  expectColor(silhouetteColor(*silhouette, 1, 0), {60, 60, 60});
}

TEST_F(SilhouetteFile, ScaleFitsTheImageToTheOutput) {
  QImage wide(40, 10, QImage::Format_RGB32);
  wide.fill(Qt::white);
  const std::optional<Silhouette> silhouette = prepared(wide, "wide.png", 10, 10);
  ASSERT_TRUE(silhouette);
  // sx 4, sy 1: the larger (4) leaves 4 x 10 > 10 rows, so the height ratio wins.
  EXPECT_DOUBLE_EQ(silhouette->scale, 1);
}

TEST_F(SilhouetteFile, UnreadableFileEndsThePass) {
  // The file is never written, and the fixture has the check box on, so the load is attempted and
  // fails.
  composition.sSilhouetteFileName = (temp_.home() / "missing.png").string();
  EXPECT_FALSE(prepareSilhouette(composition, 10, 10));
}

TEST_F(SilhouetteFile, FlatColourAndUnloadedImage) {
  composition.bOutputSilhouette = false;
  composition.iForegroundOutputMode = 4;
  composition.iSilhouetteRed = 10;
  composition.iSilhouetteGreen = 20;
  composition.iSilhouetteBlue = 30;
  // No file has been named in this test yet, so the flat colour is used. The same settings with a
  // name set give black further down.
  std::optional<Silhouette> silhouette = prepareSilhouette(composition, 10, 10);
  ASSERT_TRUE(silhouette && silhouette->active);
  expectColor(silhouetteColor(*silhouette, 3, 3), {10, 20, 30});
  // Mode 4 without bOutputSilhouette never loads the named file: black.
  composition.sSilhouetteFileName = (temp_.home() / "missing.png").string();
  silhouette = prepareSilhouette(composition, 10, 10);
  ASSERT_TRUE(silhouette && silhouette->active);
  expectColor(silhouetteColor(*silhouette, 3, 3), {0, 0, 0});
  composition.iForegroundOutputMode = 0;
  // The missing file does not end the pass here: with mode 0 and the check box off a value is
  // still returned, only inactive.
  EXPECT_FALSE(prepareSilhouette(composition, 10, 10)->active);
}

TEST(ForegroundLooks, FlatSilhouetteKeepsItsColourUnderBlueLogic) {
  test::TempHome home;
  SystemInfo composition;
  composition.bOutputSilhouette = true;
  composition.bUseBlueLogic = true;
  composition.iSilhouetteRed = 10;
  composition.iSilhouetteGreen = 20;
  composition.iSilhouetteBlue = 30;
  BitmapInfo foreground, combined;
  const ForegroundLooks looks =
      deriveForegroundLooks(composition, foreground, combined, *prepareSilhouette(composition, 4, 4));
  // The silhouette colour is stored in true order, while the looks work in working order. Without
  // a swap on the way in, the conversion back would turn {10, 20, 30} into {10, 30, 20}.
  expectColor(toTrueOrder(applyForegroundLooks({200, 100, 50}, looks, 1, 1), true), {10, 20, 30});
}

}  // namespace
}  // namespace plovik
