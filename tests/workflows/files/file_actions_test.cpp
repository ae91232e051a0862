/*
 * Runs the file actions against a small composition and real files in a temporary folder, with
 * queued answers in place of a user. A test prepares the composition, queues answers, calls one or
 * more actions and then checks the composition, the files on disk, the recorded panel calls and
 * the alerts. Change flags are cleared during set-up, and pass requests are compared as
 * differences, so what is found can be put down to the action. Parameterised tables cover save
 * names, unreadable projects and the outcomes of a save.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QImageReader>
#include <QString>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>

#include "model/looks/ColorPreset.h"
#include "model/ImageFileType.h"
#include "support/Files.h"
#include "support/FixtureFiles.h"
#include "support/RecordingAlerts.h"
#include "support/SizedComposition.h"
#include "support/TempHome.h"
#include "workflows/files/FileActionFakes.h"
#include "workflows/files/FileActions.h"

namespace plovik {
namespace {

namespace fs = std::filesystem;

QString qpath(const fs::path& path) { return QString::fromStdString(path.string()); }

// An unreadable file gives an invalid size, so a comparison with the expected size fails instead
// of passing by accident.
QSize sizeOf(const fs::path& path) { return QImageReader(qpath(path)).size(); }

class FileActionsTest : public test::TempHomeTest {
 protected:
  void SetUp() override {
    si = test::sizedComposition(2, 1, 10);  // 20 x 10 pixels
    // One known opaque colour in the three buffers makes a save write the same pixels on each run.
    for (PixelBuffer* buffer :
         {si->pCombinedBitmapInfo->pBitmapData.get(), si->pBackgroundBitmapInfo->pBitmapData.get(),
          si->pCombinedBitmapInfo->pBitmapDataLowRes.get()})
      buffer->image().fill(Qt::darkCyan);
    // Cleared here so that a flag found set later was set by the action under test.
    for (BitmapInfo* layer : {si->pForegroundBitmapInfo.get(), si->pBackgroundBitmapInfo.get()})
      layer->bOrgFileChange = false;
    actions = std::make_unique<FileActions>(*si, dialogs, panels);
    out = temp_.root() / "out";
    fs::create_directories(out);
  }

  // A real 8 x 8 photo.
  fs::path photo(const std::string& name) {
    const fs::path path = out / name;
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    // EXPECT and not ASSERT, because the ASSERT macros return without a value and cannot be used
    // in a function that returns a path.
    EXPECT_TRUE(testimages::writeImageFile(image, qpath(path)));
    return path;
  }

  // Only differences mean something: a rise by 1 across an action is one requested pass.
  int requests() const { return si->iNewThreadCount; }

  std::unique_ptr<SystemInfo> si;
  test::FakeDialogs dialogs;
  test::RecordingPanels panels;
  test::RecordingAlerts alerts;
  // Declared after the composition and the fakes handed to it, so it is destroyed before them.
  std::unique_ptr<FileActions> actions;
  fs::path out;
};

// chosen is the name as picked in the panel, written is the file expected on disk, both relative
// to the out folder, and format is the name QImageReader gives the content.
struct SaveCase {
  std::string chosen, written, format;
};

// Must stay in the namespace of SaveCase, where GoogleTest finds it by argument lookup and names
// the failing case with it.
void PrintTo(const SaveCase& c, std::ostream* os) { *os << c.chosen; }

class SaveTypeTable : public FileActionsTest, public ::testing::WithParamInterface<SaveCase> {};

TEST_P(SaveTypeTable, WritesTheTypeTheNameAsksForUnderItsOwnExtension) {
  // A folder with ".png" inside its name: the type must come from the last path component, so
  // "a.png.d/name" becomes a JPEG.
  fs::create_directories(out / "a.png.d");
  dialogs.answers.push_back((out / GetParam().chosen).string());

  actions->saveImage();

  const fs::path written = out / GetParam().written;
  ASSERT_TRUE(fs::is_regular_file(written)) << written;
  // The reader looks into the file, so a PNG written under a .jpg name would be reported as png.
  EXPECT_EQ(QImageReader(qpath(written)).format().toStdString(), GetParam().format);
  EXPECT_EQ(sizeOf(written), QSize(20, 10));
  EXPECT_EQ(si->oPLVInfo->sSavePath, (out / GetParam().chosen).parent_path().string());
  // A second settings object, loaded from disk, shows that the folder was stored and not only
  // changed in memory.
  PLVInfo onDisk;
  onDisk.LoadPLVFile();
  EXPECT_EQ(onDisk.sSavePath, si->oPLVInfo->sSavePath);
}

// Between them the rows cover an upper-case extension, the long form .tiff cut to .tif, and a
// missing extension, which gives .jpg.
INSTANTIATE_TEST_SUITE_P(Names, SaveTypeTable,
                         ::testing::Values(SaveCase{"Portrait.JPG", "Portrait.jpg", "jpeg"},
                                           SaveCase{"Shot.tiff", "Shot.tif", "tiff"},
                                           SaveCase{"name", "name.jpg", "jpeg"},
                                           SaveCase{"a.png.d/name", "a.png.d/name.jpg", "jpeg"}));

TEST_F(FileActionsTest, ProposesThePrefixedForegroundNameInTheSaveFolder) {
  si->pForegroundBitmapInfo->sSourceImageFullPath = "/shoot/IMG_1.jpg";
  si->oPLVInfo->sPrefix = "GS_";
  si->oPLVInfo->sSavePath = "~/Finished";
  fs::create_directories(temp_.home() / "Finished");
  // Transparency decides the proposed type: "GS_" + "IMG_1" + ".png", although the source is a
  // .jpg.
  si->bOutputTransparency = true;

  // No answer is queued, so the panel counts as cancelled. It was given the expanded home folder,
  // while the setting must keep its "~".
  actions->saveImage();

  ASSERT_EQ(dialogs.saved.size(), 1u);
  EXPECT_EQ(dialogs.saved[0].first, (temp_.home() / "Finished").string());
  EXPECT_EQ(dialogs.saved[0].second, "GS_IMG_1.png");
  EXPECT_EQ(si->oPLVInfo->sSavePath, "~/Finished") << "a cancelled panel changes nothing";
}

TEST_F(FileActionsTest, AHandedOverPhotoIsSavedBackAloneAndTheNextSaveAsks) {
  const fs::path handed = photo("IMG_7.tif");
  // Would normally put a project beside the image; saving back a handed-over photo must leave
  // IMG_7.plv out all the same.
  si->oPLVInfo->bAutoPLVSave = true;
  const int before = requests();

  // true asks for editing in place. Of the two photos only the first is opened, with a single pass
  // requested.
  actions->openHandedOverFiles({{handed.string(), photo("IMG_8.jpg").string()}, true});

  EXPECT_EQ(si->pForegroundBitmapInfo->sSourceImageFullPath, handed.string());
  EXPECT_TRUE(si->pForegroundBitmapInfo->bOrgFileChange);
  EXPECT_TRUE(si->bLightroomActive);
  EXPECT_EQ(requests(), before + 1);
  EXPECT_EQ(panels.raised, 1);

  actions->saveImage();

  EXPECT_TRUE(dialogs.saved.empty());
  EXPECT_EQ(QImageReader(qpath(handed)).format(), "tiff");
  // The photo was 8 x 8 before; 20 x 10 is the composition's size, so the file really was
  // replaced.
  EXPECT_EQ(sizeOf(handed), QSize(20, 10));
  EXPECT_FALSE(fs::exists(out / "IMG_7.plv"));
  EXPECT_FALSE(si->bLightroomActive);

  // The first save ended the hand-over, so this one must open the panel. The empty queue cancels
  // it, but the request is still recorded.
  actions->saveImage();
  EXPECT_EQ(dialogs.saved.size(), 1u);
}

TEST_F(FileActionsTest, AFileGivenWithoutEditInPlaceOpensAsAnyOtherAndMissingOnesAreNamed) {
  const fs::path given = photo("IMG_7.jpg");
  const std::string original = test::readFileBytes(given);
  const fs::path missing = out / "gone.jpg";

  // A missing file and a folder come before the photo. Each gets its own alert, and neither stops
  // the photo behind them from opening.
  actions->openHandedOverFiles({{missing.string(), out.string(), given.string()}, false});

  ASSERT_EQ(alerts.shown().size(), 2u);
  EXPECT_EQ(alerts.shown()[0].title, "Could not open " + missing.string());
  EXPECT_EQ(alerts.shown()[0].message, "The file does not exist.");
  EXPECT_EQ(alerts.shown()[1].title, "Could not open " + out.string());
  EXPECT_EQ(si->pForegroundBitmapInfo->sSourceImageFullPath, given.string());
  EXPECT_TRUE(si->pForegroundBitmapInfo->bOrgFileChange);
  EXPECT_EQ(si->oPLVInfo->sForegroundPath, given.string());
  EXPECT_FALSE(si->bLightroomActive);
  EXPECT_EQ(panels.raised, 1);

  // Enter on the proposed name writes beside the photo, never over it and never into "/".
  dialogs.answers.push_back((out / "GS_IMG_7.jpg").string());
  actions->saveImage();
  ASSERT_EQ(dialogs.saved.size(), 1u);
  EXPECT_EQ(dialogs.saved[0].first, out.string());
  // The panel was answered with another name in the same folder, so the given photo must keep its
  // bytes.
  EXPECT_EQ(test::readFileBytes(given), original);
  EXPECT_TRUE(fs::is_regular_file(out / "GS_IMG_7.jpg"));
}

TEST_F(FileActionsTest, PanelsOpenWhereTheLastOfTheirKindClosedElseBesideTheForegroundElseInPictures) {
  const fs::path pictures = temp_.home() / "Pictures/Plovik";
  const fs::path shoot = out / "shoot";
  fs::create_directories(shoot);
  struct Case {
    std::string remembered, foreground, start;
  };
  // The order is the folder of the remembered file, then that of the foreground, then
  // Pictures/Plovik. Only the folder must exist: shoot/gone.jpg still leads to shoot, while
  // gone/IMG_2.jpg is passed over. A relative foreground name gives no folder either, so that row
  // ends in Pictures/Plovik.
  const Case cases[] = {
      {"", "", pictures.string()},
      {"", (shoot / "IMG_1.jpg").string(), shoot.string()},
      {(out / "gone/IMG_2.jpg").string(), "relative.jpg", pictures.string()},
      {(shoot / "gone.jpg").string(), "", shoot.string()},
      {(out / "IMG_3.jpg").string(), (shoot / "IMG_1.jpg").string(), out.string()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.remembered + " | " + c.foreground);
    dialogs.opened.clear();
    dialogs.saved.clear();
    // Both panels get the same remembered path, so each row is checked for opening and for saving.
    si->oPLVInfo->sBackgroundPath = c.remembered;
    si->oPLVInfo->sSavePath = c.remembered;
    si->pForegroundBitmapInfo->sSourceImageFullPath = c.foreground;

    actions->loadBackground();
    actions->saveImage();

    ASSERT_EQ(dialogs.opened.size(), 1u);
    EXPECT_EQ(dialogs.opened[0].startLocation, c.start);
    ASSERT_EQ(dialogs.saved.size(), 1u);
    EXPECT_EQ(dialogs.saved[0].first, c.start);
  }
  // The test never creates this folder itself, yet it has to exist once a panel has been pointed
  // at it.
  EXPECT_TRUE(fs::is_directory(pictures));
}

TEST_F(FileActionsTest, AFolderChosenInTheSourcePanelOpensNothing) {
  // The panel allows folders to be picked, so the action itself has to refuse one, without storing
  // the path or requesting a pass.
  dialogs.answers.push_back(out.string());
  const int before = requests();

  actions->loadForeground();

  EXPECT_TRUE(dialogs.opened.at(0).foldersToo);
  ASSERT_EQ(alerts.shown().size(), 1u);
  EXPECT_EQ(alerts.shown()[0].title, "Could not open the folder out");
  EXPECT_EQ(si->oPLVInfo->sForegroundPath, "");
  EXPECT_EQ(requests(), before);
}

TEST_F(FileActionsTest, OpeningAnotherForegroundEndsTheHandOver) {
  const fs::path handed = photo("IMG_7.jpg");
  const std::string original = test::readFileBytes(handed);
  actions->openHandedOverFiles({{handed.string()}, true});
  const fs::path other = photo("Other.png");
  dialogs.answers.push_back(other.string());

  actions->loadForeground();

  EXPECT_EQ(dialogs.opened.at(0).title, "Select Foreground File");
  // If the hand-over stayed active, the next save would write to a file without asking.
  EXPECT_FALSE(si->bLightroomActive);
  EXPECT_EQ(si->pForegroundBitmapInfo->sSourceImageFullPath, other.string());
  EXPECT_EQ(si->oPLVInfo->sForegroundPath, other.string());
  actions->saveImage();
  EXPECT_EQ(dialogs.saved.size(), 1u) << "the save asks where to";
  // The panel was cancelled, so nothing was written, and the handed-over photo still has its first
  // content.
  EXPECT_EQ(test::readFileBytes(handed), original);
}

TEST_F(FileActionsTest, TheForegroundResetRebuildsTheBackgroundOnlyWhenItDropsWhatIsBakedIntoIt) {
  const fs::path defaults = out / "Default.plv";
  // Saved while the composition has no free labels, so resetting to this project drops any label
  // added later.
  ASSERT_TRUE(si->saveImageStateToXML(defaults.string()));
  si->oPLVInfo->sDefaultPLVFilePath = defaults.string();
  panels.foregroundReset = true;
  // Without a label the reset takes nothing out of the background and its flag must stay clear.
  // With one label the background still shows it and has to be built again.
  for (const int labels : {0, 1}) {
    si->iFontObjectCount = labels;
    si->pBackgroundBitmapInfo->bOrgFileChange = false;
    dialogs.answers.push_back("/shoot/IMG_2.jpg");

    actions->loadForeground();

    EXPECT_EQ(si->pBackgroundBitmapInfo->bOrgFileChange, labels == 1) << labels << " free labels";
    EXPECT_TRUE(si->pForegroundBitmapInfo->bOrgFileChange);
  }
  // One full update for each of the two rounds, whether or not the background was rebuilt.
  EXPECT_EQ(panels.allUpdates, 2);
}

TEST_F(FileActionsTest, OpeningAProjectReloadsBothLayersAndEndsTheHandOver) {
  const fs::path project = out / "Studio.plv";
  si->pBackgroundBitmapInfo->iBrightness = 17;
  ASSERT_TRUE(si->saveImageStateToXML(project.string()));
  // Put back to 0 after saving, so the 17 found later can only come from the project file.
  si->pBackgroundBitmapInfo->iBrightness = 0;
  si->bLightroomActive = true;
  dialogs.answers.push_back(project.string());
  const int before = requests();

  actions->loadForeground();

  EXPECT_FALSE(si->bLightroomActive);
  EXPECT_EQ(si->pBackgroundBitmapInfo->iBrightness, 17);
  EXPECT_TRUE(si->pForegroundBitmapInfo->bOrgFileChange);
  EXPECT_TRUE(si->pBackgroundBitmapInfo->bOrgFileChange);
  EXPECT_EQ(panels.allUpdates, 1);
  // Both layers reload, yet a single pass is requested for the two.
  EXPECT_EQ(requests(), before + 1);
}

struct UnreadableProject {
  const char* name;
  const char* content;  // nullptr: no file at all
  std::string reason;
};

void PrintTo(const UnreadableProject& c, std::ostream* os) { *os << c.name; }

class UnreadableProjectTable : public FileActionsTest,
                               public ::testing::WithParamInterface<UnreadableProject> {};

// The alert names the file and why it was not opened; nothing changes.
TEST_P(UnreadableProjectTable, IsReportedWithItsReasonAndChangesNoLayer) {
  const fs::path project = out / GetParam().name;
  if (GetParam().content != nullptr) test::writeFileBytes(project, GetParam().content);
  dialogs.answers.push_back(project.string());
  const int before = requests();

  actions->loadForeground();

  const std::vector<AlertRequest> shown = alerts.shown();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].title, std::string("Could not open the project ") + GetParam().name);
  // The reason differs from row to row; the closing sentence is the same, and the checks below
  // hold the action to it.
  EXPECT_EQ(shown[0].message, GetParam().reason + " Nothing was changed.");
  EXPECT_FALSE(si->pForegroundBitmapInfo->bOrgFileChange);
  EXPECT_FALSE(si->pBackgroundBitmapInfo->bOrgFileChange);
  EXPECT_EQ(requests(), before);
}

// One row for each way to fail: no file, XML that breaks off, and sound XML with another root
// element. "<ImageState" is eleven bytes long, so the byte 10 in the message is its last one.
INSTANTIATE_TEST_SUITE_P(
    Files, UnreadableProjectTable,
    ::testing::Values(UnreadableProject{"Missing.plv", nullptr, "The file does not exist."},
                      UnreadableProject{
                          "Broken.plv", "<ImageState",
                          "It is not a readable XML file (Error parsing start element tag at byte 10)."},
                      UnreadableProject{"Settings.plv", "<PLVSettings><sPrefix>GS</sPrefix></PLVSettings>",
                                        "It holds no Plovik project."}));

TEST_F(FileActionsTest, AnUnreadableDefaultProjectIsNamedAndTheChosenPhotoStillOpens) {
  si->oPLVInfo->sDefaultPLVFilePath = (out / "Gone.plv").string();
  // The reset needs the default project, which is missing. That costs one alert but must not keep
  // the chosen photo from opening.
  panels.foregroundReset = true;
  dialogs.answers.push_back(photo("IMG_3.jpg").string());

  actions->loadForeground();

  EXPECT_EQ(alerts.titles(), std::vector<std::string>{"Could not open the project Gone.plv"});
  EXPECT_EQ(si->pForegroundBitmapInfo->sSourceImageFullPath, (out / "IMG_3.jpg").string());
  EXPECT_TRUE(si->pForegroundBitmapInfo->bOrgFileChange);
}

// What a save reports: a project that cannot be written beside a written image is named; a folder
// that takes neither gives the one alert of the image write.
struct SaveOutcome {
  // The block flags put a folder where a file should go, and folderIsAFile makes the target folder
  // itself a plain file. An empty titles list means that the save gives no alert.
  const char* name;
  bool blockProject, blockImage, folderIsAFile;
  std::vector<std::string> titles;
};

void PrintTo(const SaveOutcome& c, std::ostream* os) { *os << c.name; }

class SaveOutcomeTable : public FileActionsTest, public ::testing::WithParamInterface<SaveOutcome> {};

TEST_P(SaveOutcomeTable, OneAlertSaysWhatWasNotWritten) {
  const SaveOutcome& c = GetParam();
  si->oPLVInfo->bAutoPLVSave = true;
  fs::path folder = out;
  // No row joins this with a block flag, because creating a folder below a plain file would throw.
  if (c.folderIsAFile) {
    folder = out / "notes.txt";
    test::writeFileBytes(folder, "a file, not a folder");
  }
  // A folder in the way of a file makes that one write fail, also for a user who may write anywhere.
  if (c.blockProject) fs::create_directories(folder / "party.plv");
  if (c.blockImage) fs::create_directories(folder / "party.jpg");
  dialogs.answers.push_back((folder / "party.jpg").string());

  actions->saveImage();

  EXPECT_EQ(alerts.titles(), c.titles);
  EXPECT_EQ(fs::is_regular_file(folder / "party.jpg"), !c.blockImage && !c.folderIsAFile);
  // The two writes do not depend on each other: in the "no image" row the project is still
  // written. In the "neither" row both fail, but only the image is reported.
  EXPECT_EQ(fs::is_regular_file(folder / "party.plv"), !c.blockProject && !c.folderIsAFile);
}

// Compared as a whole with the alert's title, so wording, spelling and line break have to match
// the program's text exactly.
const std::string kCannotSaveImage =
    "You cannot save an image to selected location\nYou must have program write permisson set";

INSTANTIATE_TEST_SUITE_P(
    Writes, SaveOutcomeTable,
    ::testing::Values(SaveOutcome{"both", false, false, false, {}},
                      SaveOutcome{"no project", true, false, false, {"Could not save the project party.plv"}},
                      SaveOutcome{"no image", false, true, false, {kCannotSaveImage}},
                      SaveOutcome{"neither", true, true, false, {kCannotSaveImage}},
                      SaveOutcome{"no folder", false, false, true, {kCannotSaveImage}}));

TEST_F(FileActionsTest, SavingAReviewResultWritesItsMaskPreviewAndEndsTheReview) {
  // The review supplies the path of its result, so the save below needs no panel and goes straight
  // to IMG_9.png.
  si->setBatchReviewActive((out / "IMG_9.png").string());

  actions->saveImage();

  EXPECT_TRUE(dialogs.saved.empty());
  EXPECT_EQ(QImageReader(qpath(out / "IMG_9.png")).format(), "png");
  // The preview lies in a Thumbs folder beside the result and is named "TQTQ" plus the result's
  // full file name.
  const fs::path mask = out / "Thumbs" / "TQTQIMG_9.png";
  ASSERT_TRUE(fs::is_regular_file(mask));
  EXPECT_EQ(sizeOf(mask), QSize(si->iOutputPixelLowResWidth, si->iOutputPixelLowResHeight));
  // Red stands for the grey value of the mask: fully opaque pixels give 0, which is black.
  EXPECT_EQ(QImage(qpath(mask)).pixelColor(0, 0).red(), 0) << "opaque matte, so no subject";
  EXPECT_FALSE(si->bBatchReviewActive);
  EXPECT_EQ(panels.reviewsSaved, 1);
}

TEST_F(FileActionsTest, SavingColorPresetsKeepsTheImageSaveFolderOnDisk) {
  si->oPLVInfo->sSavePath = "/photos/finished";
  // Stored first, so that the last check would notice if saving presets wrote their own folder to
  // disk as the image save folder.
  si->oPLVInfo->SavePLVFile();
  const fs::path presets = temp_.home() / "Pictures" / "Plovik" / "Color Presets";
  // Given without an extension; the action adds ".pre".
  dialogs.answers.push_back((presets / "warm").string());

  actions->saveColorPresets();

  // Appending "" gives the path a trailing slash. Paths with and without one compare as different,
  // so the panel's start folder must end in a slash.
  EXPECT_EQ(fs::path(dialogs.saved.at(0).first), presets / "");
  EXPECT_TRUE(fs::is_regular_file(presets / "warm.pre"));
  EXPECT_EQ(si->oPLVInfo->sSavePath, "/photos/finished");
  PLVInfo onDisk;
  onDisk.LoadPLVFile();
  EXPECT_EQ(onDisk.sSavePath, "/photos/finished");
}

TEST_F(FileActionsTest, LoadingColorPresetsAppliesTheActiveLayerAndRequestsAPassEvenWhenCancelled) {
  const fs::path preset = temp_.home() / "warm.pre";
  si->pForegroundBitmapInfo->iBrightness = 23;
  ASSERT_TRUE(saveColorPresets(*si, preset.string()));
  si->pForegroundBitmapInfo->iBrightness = 0;
  dialogs.answers.push_back(preset.string());
  const int before = requests();

  actions->loadColorPresets();
  // The queue is empty by now, so this call is cancelled. It must keep the brightness of 23, but
  // it still refreshes the panels and requests a second pass.
  actions->loadColorPresets();

  EXPECT_EQ(dialogs.opened.at(0).title, "Load Color Presets");
  EXPECT_EQ(si->pForegroundBitmapInfo->iBrightness, 23);
  EXPECT_EQ(panels.layerRefreshes, (std::vector<int>{0, 0}));
  EXPECT_EQ(requests(), before + 2);
}

TEST_F(FileActionsTest, ABackgroundOverlayIsStoredAndRebuildsTheBackground) {
  // The path need not exist: the action stores it and marks the background, and no file is read in
  // this test.
  dialogs.answers.push_back("/overlays/BG_sky.png");

  actions->loadOverlay(OverlayKind::Background);

  EXPECT_EQ(dialogs.opened.at(0).title, "Select Background Overlay");
  EXPECT_TRUE(si->bHaveBackgroundOverlay);
  EXPECT_EQ(si->sBackgroundOverlay, "/overlays/BG_sky.png");
  EXPECT_TRUE(si->pBackgroundBitmapInfo->bScaleChange);
  // Holds the full path of the chosen file, not just its folder.
  EXPECT_EQ(si->oPLVInfo->sOverlayDir, "/overlays/BG_sky.png");
  EXPECT_EQ(panels.overlayUpdates, 1);
}

TEST_F(FileActionsTest, APickedEffectImageIsStoredBeforeThePanelLoadsIt) {
  // Created by the test so that the panel has an existing Texture folder to start in.
  fs::create_directories(temp_.home() / "Pictures/Plovik/Texture");
  dialogs.answers.push_back("/textures/linen.jpg");

  actions->loadEffectImage(EffectImage::ReflectionTexture);

  EXPECT_EQ(dialogs.opened.at(0).startLocation, (temp_.home() / "Pictures/Plovik/Texture").string());
  EXPECT_EQ(si->oReflectionTexture->sTextureFileName, "/textures/linen.jpg");
  // The fake notes only which effect was announced, once; the file name reaches the panel through
  // the composition checked above.
  EXPECT_EQ(panels.effects, (std::vector<EffectImage>{EffectImage::ReflectionTexture}));
}

}  // namespace
}  // namespace plovik
