/*
 * Saves compositions to project and preset files, loads them back, and checks which parts of a
 * SystemInfo change and when. Tests build a composition with a known size table, often fill it
 * with unusual values, save it, and load the file into a second composition. A load changes plain
 * settings at once but holds back objects and output size until adoptPendingObjects() runs, so
 * that call belongs between a project load and checks on those parts. Many comparisons are made on
 * the saved bytes, which covers whatever the writer puts out. Other tests feed in damaged files,
 * links and pipes, and expect the state to stay as it was.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "model/xml/BitmapInfoElement.h"
#include "model/looks/ColorPreset.h"
#include "model/composition/SystemInfo.h"
#include "support/Files.h"
#include "support/KilledSave.h"
#include "support/SizedComposition.h"
#include "support/TempHome.h"

namespace plovik {
namespace {

namespace fs = std::filesystem;

fs::path goldenProject() { return test::sourceTestsDir() / "model" / "golden" / "default_project.plv"; }

// A composition whose size table holds three entries, the second twice over.
std::unique_ptr<SystemInfo> composition() {
  // The order fixes the indices later tests rely on: "4x6 300 Horz" is 0, "5x7 200 Vert" is both 1
  // and 3, and "8x10 100" is 2. The repeated name shows which of two equal entries a lookup picks.
  auto si = std::make_unique<SystemInfo>();
  test::addImageSize(*si, "4x6 300 Horz", 6, 4, 300);
  test::addImageSize(*si, "5x7 200 Vert", 5, 7, 200);
  test::addImageSize(*si, "8x10 100", 8, 10, 100);
  test::addImageSize(*si, "5x7 200 Vert", 5, 7, 200);
  return si;
}

// For an image label the text holds the path of the picture, as with the logo in makeUnusual().
std::shared_ptr<FontObject> freeLabel(const std::string& text, bool image = false) {
  auto label = std::make_shared<FontObject>();
  label->sText = text;
  label->isImage = image;
  return label;
}

// Values away from the defaults in every part of the file.
void makeUnusual(SystemInfo& si) {
  si.bAdvancedHairDetectionON = true;
  si.bAVPShadowRemoval = false;
  si.iStarFilterStartingAngle = 33;
  // The size values have to agree with one another and with entry 2 of the table: 8 x 10 inches at
  // 100 dpi gives 800 x 1000 pixels, and at the low resolution of 54 dpi 432 x 540. Changing one
  // means changing the others.
  si.dOutputImageWidthInInches = 8;
  si.dOutputImageHeightInInches = 10;
  si.sImageSizeName = "8x10 100";
  si.iSelecteImageSize = 2;
  si.iOutputImageDPI = 100;
  si.iOutputPixelWidth = 800;
  si.iOutputPixelHeight = 1000;
  si.dOrgImageScale = 0.75;
  si.dImageSliderScale = 1.25;
  si.iOutputImageLowResDPI = 54;
  si.iOutputPixelLowResWidth = 432;
  si.iOutputPixelLowResHeight = 540;
  si.bMacroRestoreMoreGreen = true;
  si.dSliderForegroundBlur = 2.5;
  si.iSliderClipLeft = 7;
  si.iBackgroundOutputMode = 2;
  si.iForegroundOutputMode = 0;
  si.iShadowMode = 3;
  si.bHaveFrameOverlay = true;
  si.sFrameOverlay = "/frames/gold_leaf.png";
  si.sEventEmail = "guest@example.com";
  si.bComputeSkinColor = true;
  si.iLightingApplyTo = 1;
  si.sSilhouetteFileName = "/shapes/shape 2.png";
  si.iSliderReflectionTransparency = 12;

  si.pForegroundBitmapInfo->sSourceImageFullPath = "/photos/subject 1.jpg";
  si.pForegroundBitmapInfo->iComboScaleSlider = 87.5;
  si.pForegroundBitmapInfo->iSelectiveHSI[5] = 61;
  si.pBackgroundBitmapInfo->sSourceImageFullPath = "/photos/beach.jpg";
  si.pBackgroundBitmapInfo->fRotate = 90;
  si.pBackgroundBitmapInfo->iKeepWhite = 4;
  si.pCombinedBitmapInfo->sliderWhiteAdjust = 55;
  si.pCombinedBitmapInfo->bFlipVert = true;

  si.oFontLabelObject[0].sText = "Title";
  si.oFontLabelObject[1].iFontSize = 12;
  si.oFontObject[0] = freeLabel("first");
  si.oFontObject[1] = freeLabel("/logos/logo.png", true);
  si.oFontObject[2] = freeLabel("third");
  // The count matches the three slots filled above. The selected image index must point at an
  // image label, here slot 1, because a load resets a selection that does not fit to -1.
  si.iFontObjectCount = 3;
  si.iSelectedFontObject = 2;
  si.iSelectedImageObject = 1;

  si.oImageTexture->bHaveTexture = true;
  si.oImageTexture->iTexturePercent = 35;
  si.oFrame->iFrameType = 2;
  si.oFrame->oTexture.sTextureFileName = "linen.jpg";
  si.oFrameOverlay->iFrameMode = 4;
  si.oFrameOverlay->sFrameImagePath = "/frames/overlay.png";
  si.oReflectionTexture->iTextureType = 3;
}

struct ProjectFileTest : test::TempHomeTest {
  std::string file(const std::string& name) const { return (temp_.root() / name).string(); }

  // The whole state as the writer sees it after the rendering thread adopted what was loaded.
  std::string savedState(SystemInfo& si, const std::string& name = "state.plv") {
    // Without this step a composition that has just loaded a file would be saved with its old
    // objects. The check below is an EXPECT because ASSERT cannot be used in a function that
    // returns a value.
    si.adoptPendingObjects();
    EXPECT_TRUE(si.saveImageStateToXML(file(name)));
    return test::readFileBytes(file(name));
  }
};

// The writer's output for a fresh composition, checked by eye against the file format once; any change
// of element order, spelling or value form shows here.
TEST_F(ProjectFileTest, DefaultCompositionMatchesTheGoldenFile) {
  auto si = std::make_unique<SystemInfo>();
  ASSERT_TRUE(si->saveImageStateToXML(file("default.plv")));
  EXPECT_EQ(test::readFileBytes(file("default.plv")), test::readFileBytes(goldenProject()));
}

TEST_F(ProjectFileTest, EverythingLoadsBackInModeOne) {
  auto original = composition();
  makeUnusual(*original);
  const std::string written = savedState(*original, "original.plv");

  auto loaded = composition();
  // A thickness unlike the original's shows that the load leaves this field alone: it must still
  // be 17 afterwards.
  loaded->oFrame->iFrameThickness = 17;
  ASSERT_TRUE(loaded->LoadImageStateFromXML(file("original.plv"), kLoadEverything));
  loaded->adoptPendingObjects();

  EXPECT_EQ(loaded->iBackgroundOutputMode, 2);
  EXPECT_EQ(loaded->iForegroundOutputMode, 0);
  EXPECT_EQ(loaded->dOutputImageWidthInInches, 8);
  EXPECT_EQ(loaded->dOutputImageHeightInInches, 10);
  EXPECT_EQ(loaded->iSelecteImageSize, 2);
  EXPECT_EQ(loaded->oFrame->iFrameThickness, 17);
  EXPECT_EQ(loaded->iSelectedFontObject, 2);
  EXPECT_EQ(loaded->iSelectedImageObject, 1);
  // The load did not bring the thickness over, so it is copied by hand; after that the two saved
  // files must agree byte for byte.
  loaded->oFrame->iFrameThickness = original->oFrame->iFrameThickness;
  EXPECT_EQ(savedState(*loaded, "loaded.plv"), written);
}

TEST_F(ProjectFileTest, ALoadWaitsForTheRenderingThreadBeforeObjectsAndSizeChange) {
  auto original = composition();
  makeUnusual(*original);
  ASSERT_TRUE(original->saveImageStateToXML(file("original.plv")));

  auto si = composition();
  // Entry 1 is 5 x 7 inches at 200 dpi, so the buffers become 1000 pixels wide. That differs from
  // the 800 in the file, which makes the moment of the change visible.
  si->iSelecteImageSize = 1;
  si->ChangeImageSize();
  // Both flags are cleared so that finding them set later can only come from the load or the
  // adoption.
  si->bChangeImageSize = false;
  si->bNewOutputSize = false;
  // Holding the pointer keeps the old frame alive, so a new frame cannot turn up at the same
  // address. The copy of its values catches a load that writes into the frame in place.
  const std::shared_ptr<ImageFrame> drawn = si->oFrame;
  const ImageFrame drawnValues = *drawn;

  ASSERT_TRUE(si->LoadImageStateFromXML(file("original.plv"), kLoadEverything));
  EXPECT_EQ(si->oFrame, drawn);
  EXPECT_EQ(*drawn, drawnValues);
  // Still 5 * 200, the size from before the load.
  EXPECT_EQ(si->iOutputPixelWidth, 1000);
  EXPECT_EQ(si->iFontObjectCount, 0);
  EXPECT_EQ(si->oFontLabelObject[0].sText, "");
  EXPECT_TRUE(si->buffersMatchOutputSize());
  EXPECT_FALSE(si->bChangeImageSize.load());
  // Settings are plain values and change at once.
  EXPECT_EQ(si->iBackgroundOutputMode, 2);

  si->adoptPendingObjects();
  EXPECT_NE(si->oFrame, drawn);
  EXPECT_EQ(si->oFrame->iFrameType, 2);
  EXPECT_EQ(si->iFontObjectCount, 3);
  EXPECT_EQ(si->oFontLabelObject[0].sText, "Title");
  // Now 8 * 100, from the file. Only the numbers have changed at this point; the flags checked
  // below ask for the buffers to follow.
  EXPECT_EQ(si->iOutputPixelWidth, 800);
  // The buffers keep their size until ChangeImageSize runs on the rendering thread.
  EXPECT_EQ(si->pForegroundBitmapInfo->pBitmapData->width(), 1000);
  EXPECT_FALSE(si->buffersMatchOutputSize());
  EXPECT_TRUE(si->bChangeImageSize.load());
  EXPECT_TRUE(si->bNewOutputSize.load());
}

// Where a top-level element of a written file starts and ends (past its closing line).
std::pair<std::size_t, std::size_t> elementSpan(const std::string& text, const std::string& element) {
  // The four spaces of indentation are part of the search, so that a tag nested deeper, which is
  // indented further, is not taken for the top-level one. Both tags must be present for the span
  // to be usable.
  const std::string close = "    </" + element + ">\n";
  const std::size_t begin = text.find("    <" + element + ">\n");
  const std::size_t end = text.find(close);
  EXPECT_NE(begin, std::string::npos) << element;
  EXPECT_NE(end, std::string::npos) << element;
  return {begin, end + close.size()};
}

std::string element(const std::string& text, const std::string& name) {
  const auto [begin, end] = elementSpan(text, name);
  return text.substr(begin, end - begin);
}

// Cuts the element out with its indentation and closing line, so two files that differ only in
// that element become equal strings.
std::string without(const std::string& text, const std::string& name) {
  const auto [begin, end] = elementSpan(text, name);
  return text.substr(0, begin) + text.substr(end);
}

TEST_F(ProjectFileTest, ModeThreeChangesOnlyTheBackground) {
  auto original = composition();
  makeUnusual(*original);
  const std::string written = savedState(*original, "original.plv");

  auto si = composition();
  const std::string before = savedState(*si, "before.plv");
  ASSERT_TRUE(si->LoadImageStateFromXML(file("original.plv"), kLoadBackgroundOnly));
  const std::string after = savedState(*si, "after.plv");

  // Guards the next check: if the load had done nothing, the parts outside the background would
  // match as well.
  EXPECT_NE(after, before);
  // Three files are compared: outside the background the composition equals its own earlier state,
  // inside it equals the file that was loaded.
  EXPECT_EQ(without(after, "BackgroundBitmapInfo"), without(before, "BackgroundBitmapInfo"));
  EXPECT_EQ(element(after, "BackgroundBitmapInfo"), element(written, "BackgroundBitmapInfo"));
  EXPECT_EQ(si->pBackgroundBitmapInfo->sSourceImageFullPath, "/photos/beach.jpg");
  EXPECT_EQ(si->pBackgroundBitmapInfo->iKeepWhite, 4);
}

TEST_F(ProjectFileTest, ModeTwoKeepsTheBackgroundAndTheOutputSize) {
  auto original = composition();
  makeUnusual(*original);
  ASSERT_TRUE(original->saveImageStateToXML(file("original.plv")));

  auto si = composition();
  // The number 7 is neither 1, 2 nor 3, yet the load succeeds and, as the checks below show,
  // brings in everything but the background and the output size.
  ASSERT_TRUE(si->LoadImageStateFromXML(file("original.plv"), 7));
  si->adoptPendingObjects();
  EXPECT_EQ(si->pBackgroundBitmapInfo->sSourceImageFullPath, "");
  // The name is the one composition() left behind, not the file's "8x10 100". The width is 0
  // because no size was ever applied here and the load must not bring one.
  EXPECT_EQ(si->sImageSizeName, "5x7 200 Vert");
  EXPECT_EQ(si->iOutputPixelWidth, 0);
  EXPECT_EQ(si->dOrgImageScale, 0.75);
  EXPECT_EQ(si->pForegroundBitmapInfo->sSourceImageFullPath, "/photos/subject 1.jpg");
  EXPECT_FALSE(si->bChangeImageSize.load());
}

TEST_F(ProjectFileTest, OnlyTheFreeLabelsPresentAreLoadedAndCounted) {
  // The file claims three labels but holds two, so the count has to come from the elements found.
  test::writeFileBytes(
      file("labels.plv"),
      "<ImageState><SystemInfo><iFontObjectCount>3</iFontObjectCount>"
      "<iSelectedFontObject>2</iSelectedFontObject><iSelectedImageObject>0</iSelectedImageObject>"
      "</SystemInfo><FontObject><sText>a</sText></FontObject>"
      "<FontObject><sText>b</sText></FontObject></ImageState>");
  auto si = composition();
  // Five old labels, more than the file holds, show what becomes of the slots past the new count.
  for (int i = 0; i < 5; ++i)
    si->oFontObject[static_cast<std::size_t>(i)] = freeLabel("old" + std::to_string(i));
  si->iFontObjectCount = 5;

  ASSERT_TRUE(si->LoadImageStateFromXML(file("labels.plv"), kLoadAllButBackground));
  // The labels and their count change together at adoption; until then the old five stay in force.
  EXPECT_EQ(si->iFontObjectCount, 5);
  si->adoptPendingObjects();

  EXPECT_EQ(si->iFontObjectCount, 2);
  EXPECT_EQ(si->oFontObject[0]->sText, "a");
  EXPECT_EQ(si->oFontObject[1]->sText, "b");
  EXPECT_EQ(si->oFontObject[0]->sFontName, "");
  // Slots past the new count are not cleared, so iFontObjectCount alone tells which labels are in
  // use.
  EXPECT_EQ(si->oFontObject[3]->sText, "old3");
  EXPECT_EQ(si->oFontObject[4]->sText, "old4");
  // Index 2 is past the count and label 0 is no image label.
  EXPECT_EQ(si->iSelectedFontObject, -1);
  EXPECT_EQ(si->iSelectedImageObject, -1);
}

// One row of the size lookup: the name and index written to the file, and the index the
// composition should end up with.
struct SizeNameCase {
  const char* name;
  int fileIndex;
  int expected;
};

// GoogleTest finds this function by its name and prints cases with it; otherwise a failure would
// show the struct as raw bytes.
void PrintTo(const SizeNameCase& c, std::ostream* os) { *os << c.name << " #" << c.fileIndex; }

class SizeName : public ProjectFileTest, public ::testing::WithParamInterface<SizeNameCase> {};

TEST_P(SizeName, SelectsTheLastEntryOfThatNameElseTheFilesIndexInTheTable) {
  const SizeNameCase& c = GetParam();
  test::writeFileBytes(file("size.plv"), std::string("<ImageState><SystemInfo><sImageSizeName>") + c.name +
                                             "</sImageSizeName><iSelecteImageSize>" +
                                             std::to_string(c.fileIndex) +
                                             "</iSelecteImageSize></SystemInfo></ImageState>");
  auto si = composition();
  ASSERT_TRUE(si->LoadImageStateFromXML(file("size.plv"), kLoadEverything));
  si->adoptPendingObjects();
  EXPECT_EQ(si->iSelecteImageSize, c.expected);
}

// The table holds indices 0 to 3. "5x7 200 Vert" stands at 1 and 3 and gives 3, whatever index the
// file names. "8x10 100" gives 2 although the file says 3, since the name goes first. "Poster" is
// unknown, so the file's index 2 is used, while 7 and -4 lie outside the table and fall back to 0.
INSTANTIATE_TEST_SUITE_P(Table, SizeName,
                         ::testing::Values(SizeNameCase{"Poster", 2, 2}, SizeNameCase{"5x7 200 Vert", 0, 3},
                                           SizeNameCase{"8x10 100", 3, 2}, SizeNameCase{"Poster", 7, 0},
                                           SizeNameCase{"Poster", -4, 0}));

class UnreadableProject : public ProjectFileTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(UnreadableProject, ChangesNothing) {
  auto original = composition();
  makeUnusual(*original);
  const std::string written = savedState(*original, "original.plv");
  // The kind "missing" has no branch below, so nothing is created at the path and the load meets a
  // name that does not exist.
  const std::string kind = GetParam();
  const std::string path = file("broken.plv");
  // Half of the text leaves the root element unclosed, although the beginning reads like a good
  // project.
  if (kind == "truncated") test::writeFileBytes(path, written.substr(0, written.size() / 2));
  if (kind == "not XML") test::writeFileBytes(path, "\x89PNG\r\n\x1a\n not a project");
  if (kind == "other XML")
    test::writeFileBytes(path, "<PLVInfo><iFontObjectCount>1</iFontObjectCount></PLVInfo>");
  if (kind == "no SystemInfo") test::writeFileBytes(path, "<ImageState/>");
  // Projects come from folders others write (event jobs, batch settings): whatever stands at the name
  // is never followed nor waited on.
  if (kind == "link to a project") fs::create_symlink(file("original.plv"), path);
  // Reading this device never reaches an end, so a loader that followed the link and read until
  // the end would not return.
  if (kind == "link to /dev/zero") fs::create_symlink("/dev/zero", path);
  // Opening a pipe for reading normally blocks until someone opens it for writing. Nobody does
  // here, so a loader that waited would hang the test.
  if (kind == "named pipe") ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
  // A preset holds layer elements like those of a project, but must not pass for one.
  if (kind == "colour presets") {
    ASSERT_TRUE(saveColorPresets(*original, path));
  }

  auto si = composition();
  // A label and a count away from the defaults make it visible if a refused load clears anything.
  si->iFontObjectCount = 1;
  si->oFontObject[0] = freeLabel("kept");
  const std::string before = savedState(*si, "before.plv");
  for (int mode : {1, 2, 3}) EXPECT_FALSE(si->LoadImageStateFromXML(path, mode));
  // savedState() adopts pending objects before it writes, so a refused load that had still queued
  // some would show up here.
  EXPECT_EQ(savedState(*si, "after.plv"), before);
}

INSTANTIATE_TEST_SUITE_P(Files, UnreadableProject,
                         ::testing::Values("truncated", "not XML", "other XML", "missing", "no SystemInfo",
                                           "colour presets", "link to a project", "link to /dev/zero",
                                           "named pipe"));

// A project the user names (from a panel, the command line, the default project) may be a link they
// made; what it leads to must still be a plain file of a project's size.
TEST_F(ProjectFileTest, ALinkTheUserNamedIsFollowedToAProjectButNeverToAPipeOrADevice) {
  auto original = composition();
  makeUnusual(*original);
  const std::string written = savedState(*original, "original.plv");
  const std::string link = file("link.plv");
  fs::create_symlink(file("original.plv"), link);

  // The same link is tried both ways, so the last argument alone decides between refusal and a
  // full load.
  auto refused = composition();
  EXPECT_FALSE(refused->LoadImageStateFromXML(link, kLoadEverything, nullptr, LinkAtName::Refuse));
  auto followed = composition();
  ASSERT_TRUE(followed->LoadImageStateFromXML(link, kLoadEverything, nullptr, LinkAtName::Follow));
  followed->adoptPendingObjects();
  followed->oFrame->iFrameThickness = original->oFrame->iFrameThickness;
  EXPECT_EQ(savedState(*followed, "followed.plv"), written);

  const std::string pipe = file("pipe");
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  for (const std::string& target : {std::string("/dev/zero"), pipe}) {
    SCOPED_TRACE(target);
    // Gives "tozero.plv" and "topipe.plv". The names must differ, because create_symlink fails on
    // a name already taken.
    const std::string toTarget = file("to" + fs::path(target).filename().string() + ".plv");
    fs::create_symlink(target, toTarget);
    std::string whyNot;
    // The target decides here: following is allowed, but a device or a pipe at the end of the link
    // is still refused, with a reason handed back.
    EXPECT_FALSE(followed->LoadImageStateFromXML(toTarget, kLoadEverything, &whyNot, LinkAtName::Follow));
    EXPECT_FALSE(whyNot.empty());
  }
}

TEST_F(ProjectFileTest, ResavingKeepsTheFilesModeAndRemovesWhatAKilledSaveLeft) {
  auto si = composition();
  const fs::path folder = temp_.root() / "projects";
  fs::create_directories(folder);
  const std::string path = (folder / "guests.plv").string();
  ASSERT_TRUE(si->saveImageStateToXML(path));
  // The mode is set explicitly after the first save, so that finding it again at the end shows the
  // second save preserved it.
  ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
  // A save killed before it could finish: its temporary file stays beside the project.
  const pid_t child = ::fork();
  // The child begins a save and kills itself. SIGKILL runs no destructors or exit handlers, so
  // nothing tidies up the temporary file, and the child never goes on into the rest of the test.
  if (child == 0) {
    ProcessXML xml;
    if (xml.StartXMLSave(path)) xml.SaveStringValue("sEventEmail", "guest@example.com");
    ::kill(::getpid(), SIGKILL);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // Makes sure the child ended by a signal; a normal exit could have cleaned up and left nothing
  // to test.
  ASSERT_TRUE(WIFSIGNALED(status));
  const auto entries = [&] {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
    // A directory is listed in no fixed order, so the names are sorted before they are compared.
    std::sort(names.begin(), names.end());
    return names;
  };
  // The project itself and the one file the killed save left.
  ASSERT_EQ(entries().size(), 2u);
  // The leftover is given an older time stamp before the next save, which is expected to remove it
  // at that age. The project is left out so that only the leftover is aged.
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.path() != path) test::ageFile(entry.path(), test::kLeftoverAge);

  si->sEventEmail = "guest@example.com";
  ASSERT_TRUE(si->saveImageStateToXML(path));
  EXPECT_EQ(entries(), std::vector<std::string>{"guests.plv"});
  EXPECT_EQ(fs::status(path).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(ProjectFileTest, AllZeroSelectiveHuesMeanAnOldFileAndRestoreTheTable) {
  // The hues are all 0, but the saturations are 7 and iKeepWhite is 3. The restored values must
  // replace these as well, so the hues alone mark the file as old.
  std::string zeroHues = "<ImageState><SystemInfo/><BackgroundBitmapInfo><iKeepWhite>3</iKeepWhite>";
  for (int i = 0; i < 12; ++i)
    zeroHues += "<SELECTIVE_HUE_" + std::to_string(i) + ">0</SELECTIVE_HUE_" + std::to_string(i) +
                "><SELECTIVE_SATURATION_" + std::to_string(i) + ">7</SELECTIVE_SATURATION_" +
                std::to_string(i) + ">";
  test::writeFileBytes(file("old.plv"), zeroHues + "</BackgroundBitmapInfo></ImageState>");
  auto si = composition();
  // The reference is read again after both loads, so a background load has to fill the existing
  // BitmapInfo and not put another in its place. No adoption is needed for it.
  BitmapInfo& layer = *si->pBackgroundBitmapInfo;
  layer.iSelectiveHSI[0] = 99;
  ASSERT_TRUE(si->LoadImageStateFromXML(file("old.plv"), kLoadBackgroundOnly));
  const BitmapInfo defaults;
  EXPECT_EQ(layer.iSelectiveHSI, defaults.iSelectiveHSI);
  // The file says 3, but the default 10 comes back along with the table.
  EXPECT_EQ(layer.iKeepWhite, 10);

  // One hue other than 0 keeps the file's table.
  test::writeFileBytes(file("new.plv"),
                       "<ImageState><SystemInfo/><BackgroundBitmapInfo><iKeepWhite>3</iKeepWhite>"
                       "<SELECTIVE_HUE_4>5</SELECTIVE_HUE_4></BackgroundBitmapInfo></ImageState>");
  ASSERT_TRUE(si->LoadImageStateFromXML(file("new.plv"), kLoadBackgroundOnly));
  // Hue 4 lands at index 16, which fits four slots for each hue: 4 * 4. Index 1 is 0 because the
  // file gives no value for it, so the defaults are not mixed into a table taken from a file.
  EXPECT_EQ(layer.iSelectiveHSI[16], 5);
  EXPECT_EQ(layer.iSelectiveHSI[1], 0);
  EXPECT_EQ(layer.iKeepWhite, 3);
}

TEST_F(ProjectFileTest, APresetLoadsIntoTheActiveLayerOnly) {
  auto source = composition();
  // The two layers get different brightness values, so the checks can tell which element of the
  // preset was read.
  source->pForegroundBitmapInfo->iBrightness = 11;
  source->pBackgroundBitmapInfo->iBrightness = 22;
  source->pBackgroundBitmapInfo->iOverlayColorPercent = 40;
  source->pBackgroundBitmapInfo->iSelectiveHSI[47] = 80;
  ASSERT_TRUE(saveColorPresets(*source, file("warm.pre")));

  auto si = composition();
  // With 1 the background is the active layer, so it should receive 22 and not the foreground's
  // 11.
  si->iActiveBitmap = 1;
  BitmapInfo& background = *si->pBackgroundBitmapInfo;
  background.iSaturationDelta = 5;
  background.iHueDelta = -3;
  background.bBlackAndWhite = true;
  background.fRotate = 90;
  si->pForegroundBitmapInfo->iContrast = 70;
  si->pForegroundBitmapInfo->bBlackAndWhite = true;
  ASSERT_TRUE(loadColorPresets(*si, file("warm.pre")));

  EXPECT_EQ(background.iBrightness, 22);
  EXPECT_EQ(background.iOverlayColorPercent, 40);
  EXPECT_EQ(background.iSelectiveHSI[47], 80);
  // These three fields are reset although the preset does not store them, while fRotate keeps its
  // 90: a preset replaces the colour settings of the layer but not its placement.
  EXPECT_EQ(background.iSaturationDelta, 0);
  EXPECT_EQ(background.iHueDelta, 0);
  EXPECT_FALSE(background.bBlackAndWhite);
  EXPECT_EQ(background.fRotate, 90);
  EXPECT_EQ(si->pForegroundBitmapInfo->iBrightness, 0);
  EXPECT_EQ(si->pForegroundBitmapInfo->iContrast, 70);
  EXPECT_TRUE(si->pForegroundBitmapInfo->bBlackAndWhite);

  // The saved text is checked for element order and indentation too, so moving a field in the
  // writer fails here even if loading still works.
  const std::string bytes = test::readFileBytes(file("warm.pre"));
  EXPECT_EQ(bytes.find("iSaturationDelta"), std::string::npos);
  EXPECT_NE(bytes.find("    <ForegroundBitmapInfo>\n        <iContrast>50</iContrast>\n"
                       "        <iBrightness>11</iBrightness>\n"),
            std::string::npos);
  EXPECT_NE(bytes.find("        <iKeepWhite>10</iKeepWhite>\n        <SELECTIVE_HUE_0>0</SELECTIVE_HUE_0>\n"),
            std::string::npos);
}

TEST_F(ProjectFileTest, APresetWithoutTheActiveLayerChangesNothing) {
  test::writeFileBytes(file("half.pre"),
                       "<ImageState><ForegroundBitmapInfo><iBrightness>9</iBrightness>"
                       "</ForegroundBitmapInfo></ImageState>");
  auto si = composition();
  // The preset holds only the foreground, while the background is active. The load must fail
  // without falling back to the element it did find.
  si->iActiveBitmap = 1;
  si->pBackgroundBitmapInfo->iContrast = 61;
  EXPECT_FALSE(loadColorPresets(*si, file("half.pre")));
  EXPECT_EQ(si->pBackgroundBitmapInfo->iContrast, 61);
  EXPECT_EQ(si->pForegroundBitmapInfo->iBrightness, 0);
}

// The text ".pre" counts wherever it stands in the path. "my.preferred look" holds it inside the
// file name and "/a.presets/warm" inside a folder name, so both come back unchanged.
TEST(ColorPresetPath, AppendsTheExtensionUnlessThePathHoldsIt) {
  EXPECT_EQ(colorPresetPath("/presets/warm"), "/presets/warm.pre");
  EXPECT_EQ(colorPresetPath("/presets/warm.pre"), "/presets/warm.pre");
  EXPECT_EQ(colorPresetPath("/presets/my.preferred look"), "/presets/my.preferred look");
  EXPECT_EQ(colorPresetPath("/a.presets/warm"), "/a.presets/warm");
}

}  // namespace
}  // namespace plovik
