// The settings tab of the real control window: pickers answered by fake dialogs, the prefix typed
// key by key, and the two keying options, the hair one followed into a worker's next preview.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <filesystem>

#include "engine/RecordingOperations.h"
#include "platform/Paths.h"
#include "support/Files.h"
#include "support/RecordingAlerts.h"
#include "ui/control/ControlWindowFixture.h"
#include "ui/view/ScaleView.h"
#include "ui/view/TextScaleView.h"
#include "workflows/files/FileActionFakes.h"
#include "workflows/files/FileActions.h"

namespace fs = std::filesystem;

namespace plovik::test {
namespace {

// Adds fake file dialogs and a settings file on disk to the control window, so that tests can
// compare the setting in memory, the saved file and the field on the tab.
class SettingsTabTest : public ControlWindowTest {
 protected:
  // The base set-up has to come first, because the composition used below must exist. Saving once
  // gives each test a readable settings file; if that fails, GoogleTest skips the test body.
  void SetUp() override {
    ControlWindowTest::SetUp();
    peers.fileDialogs = &dialogs;
    ASSERT_TRUE(settings().SavePLVFile());
  }
  PLVInfo& settings() { return *composition->oPLVInfo; }
  // Reads into a fresh object, so a value that was changed only in memory does not pass for a
  // saved one.
  static PLVInfo savedSettings() {
    PLVInfo read;
    read.LoadPLVFile();
    return read;
  }
  // The content is a single byte, not an image or a project: the pickers under test only need a
  // path that exists.
  std::string makeFile(const std::string& name) {
    const fs::path path = home.root() / name;
    writeFileBytes(path, "x");
    return path.string();
  }

  // Answers are queued before a click and used up by it; a dialog that finds none acts as
  // cancelled. The fake also records what it was asked, such as titles and start locations.
  FakeDialogs dialogs;
};

TEST_F(SettingsTabTest, EveryOutletIsInTheWindowByName) {
  struct Outlet {
    const char* name;
    const char* className;
  };
  // The class names are compared exactly and with their namespace, so a subclass or a plain
  // QWidget in place of the expected type fails.
  for (const Outlet& o :
       {Outlet{"pageUtilities", "QWidget"}, Outlet{"settingsForegroundFile", "QLineEdit"},
        Outlet{"settingsBackgroundFile", "QLineEdit"}, Outlet{"settingsStartupPLVFile", "QLineEdit"},
        Outlet{"settingsPickDirectory", "QLineEdit"}, Outlet{"settingsPrefix", "QLineEdit"},
        Outlet{"checkboxPLVSaveOption", "QCheckBox"}, Outlet{"checkboxAdvancedHairProcessing", "QCheckBox"},
        Outlet{"checkboxAVPShadowRemoval", "QCheckBox"}, Outlet{"scaleView", "plovik::ScaleView"},
        Outlet{"pageLabels", "QWidget"}, Outlet{"myTextScaleView", "plovik::TextScaleView"}}) {
    QWidget* found = controller->window()->findChild<QWidget*>(o.name);
    ASSERT_NE(found, nullptr) << o.name;
    EXPECT_STREQ(found->metaObject()->className(), o.className) << o.name;
  }
  // The scale view sits on the scale page, the label view on the label page.
  EXPECT_TRUE(controller->pages().scalePage()->isAncestorOf(&controller->scaleView()));
  EXPECT_TRUE(outlet<QWidget>("pageLabels")->isAncestorOf(outlet<QWidget>("myTextScaleView")));
}

// The pointer to member lets one test body read the same setting both from the live object and
// from a copy loaded from disk.
struct PickerCase {
  const char* name;
  const char* button;
  const char* field;
  const char* title;  // nullptr: the folder picker
  std::string PLVInfo::*setting;
};

class PickerTable : public SettingsTabTest, public ::testing::WithParamInterface<PickerCase> {};

// Runs one picker twice, first with an answer and then cancelled. The first run must change
// memory, file and field together; the second must change none of them.
TEST_P(PickerTable, StoresSavesAndShowsTheChoiceStartingAtTheSetting) {
  const PickerCase& c = GetParam();
  const std::string old = makeFile("old.plv"), chosen = makeFile("chosen.jpg");
  settings().*c.setting = old;
  // The state that must survive the choice: source path, reload flag and number of requests.
  const std::string foreground = composition->pForegroundBitmapInfo->sourceImageFullPath();
  const bool reload = composition->pForegroundBitmapInfo->bOrgFileChange;
  const int before = requests();

  dialogs.answers.push_back(chosen);
  outlet<QPushButton>(c.button)->click();

  if (c.title != nullptr) {
    ASSERT_EQ(dialogs.opened.size(), 1u);
    EXPECT_EQ(dialogs.opened[0].title, c.title);
    // The picker opens at the previous setting, which was written to memory only, so the start
    // location is read at the click.
    EXPECT_EQ(dialogs.opened[0].startLocation, old);
  } else {
    ASSERT_EQ(dialogs.folderStarts, std::vector<std::string>{old});
  }
  EXPECT_EQ(settings().*c.setting, chosen);
  EXPECT_EQ(savedSettings().*c.setting, chosen);
  EXPECT_EQ(outlet<QLineEdit>(c.field)->text().toStdString(), chosen);
  // A start-up choice takes effect at the next start: the composition is left alone.
  EXPECT_EQ(composition->pForegroundBitmapInfo->sourceImageFullPath(), foreground);
  EXPECT_EQ(composition->pForegroundBitmapInfo->bOrgFileChange.load(), reload);
  EXPECT_EQ(requests(), before);

  // Comparing the whole file shows that cancelling leaves the other settings alone too.
  const std::string bytes = readFileBytes(settingsFilePath());
  outlet<QPushButton>(c.button)->click();  // no answer queued: cancelled
  EXPECT_EQ(settings().*c.setting, chosen);
  EXPECT_EQ(outlet<QLineEdit>(c.field)->text().toStdString(), chosen);
  EXPECT_EQ(readFileBytes(settingsFilePath()), bytes);
}

// The first three rows open a file dialog and check its title. The gallery folder has none and
// takes the folder branch of the test.
INSTANTIATE_TEST_SUITE_P(
    Pickers, PickerTable,
    ::testing::Values(PickerCase{"Foreground", "buttonSettingsForegroundFile", "settingsForegroundFile",
                                 "Select Startup Foreground File", &PLVInfo::sStartupFileForegroundPath},
                      PickerCase{"Background", "buttonSettingsBackgroundFile", "settingsBackgroundFile",
                                 "Select Startup Background File", &PLVInfo::sStartupFileBackgroundPath},
                      PickerCase{"Project", "buttonSettingsStartupPLVFile", "settingsStartupPLVFile",
                                 "Select Startup Foreground File", &PLVInfo::sDefaultPLVFilePath},
                      PickerCase{"GalleryFolder", "buttonSettingsPickDirectory", "settingsPickDirectory",
                                 nullptr, &PLVInfo::sPickDirectory}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsTabTest, TheSettingsAreShownWhenTheWindowGetsItsComposition) {
  settings().sStartupFileForegroundPath = "/photos/subject.jpg";
  settings().sPrefix = "Studio-";
  // Writing the settings does not reach the fields by itself; handing over the composition fills
  // them.
  controller->setSystemInfo(*composition);
  EXPECT_EQ(outlet<QLineEdit>("settingsForegroundFile")->text(), "/photos/subject.jpg");
  EXPECT_EQ(outlet<QLineEdit>("settingsPrefix")->text(), "Studio-");
}

TEST_F(SettingsTabTest, EachKeystrokeOfThePrefixIsSavedAndTheNextSaveNameUsesIt) {
  QLineEdit* prefix = outlet<QLineEdit>("settingsPrefix");
  // keyClicks sends key events, so the field reacts as it does to typing. Saving must not wait for
  // Return or for the focus to leave.
  QTest::keyClicks(prefix, "a");
  EXPECT_EQ(savedSettings().sPrefix, "a");
  QTest::keyClicks(prefix, "b");
  EXPECT_EQ(savedSettings().sPrefix, "ab");

  composition->pForegroundBitmapInfo->setSourceImageFullPath("/photos/subject.jpg");
  RecordingPanels panels;
  // Built on the same composition, so the prefix typed on the tab is what it finds when it
  // suggests a name.
  FileActions actions(*composition, dialogs, panels);
  actions.saveImage();  // cancelled
  ASSERT_EQ(dialogs.saved.size(), 1u);
  // rfind with position 0 matches only at the start, so this asks whether the suggested name
  // begins with the prefix.
  EXPECT_EQ(dialogs.saved[0].second.rfind("ab", 0), 0u) << dialogs.saved[0].second;
}

TEST_F(SettingsTabTest, ASettingsFileThatCannotBeWrittenIsToldOnceUntilASaveSucceeds) {
  RecordingAlerts alerts;
  const fs::path folder = fs::path(settingsFilePath()).parent_path();
  // A plain file takes the place of the settings folder, so saving fails whatever rights the test
  // runs with.
  fs::remove_all(folder);
  writeFileBytes(folder, "in the way");  // a file where the folder must be
  QLineEdit* prefix = outlet<QLineEdit>("settingsPrefix");
  // Two keys mean two failed saves but only one alert; otherwise each letter typed would bring up
  // another message.
  QTest::keyClicks(prefix, "ab");
  ASSERT_EQ(alerts.shown().size(), 1u);
  EXPECT_NE(alerts.shown()[0].title.find(settingsFilePath()), std::string::npos);

  fs::remove(folder);
  QTest::keyClicks(prefix, "c");
  // The letters typed while saving failed are not lost: the first save that works writes the whole
  // text, and the folder is created again on the way.
  EXPECT_EQ(savedSettings().sPrefix, "abc");
  EXPECT_EQ(alerts.shown().size(), 1u);

  // The successful save has ended the silence, so a new failure must be reported and the count
  // goes from 1 to 2.
  fs::remove_all(folder);
  writeFileBytes(folder, "in the way");
  QTest::keyClicks(prefix, "d");
  EXPECT_EQ(alerts.shown().size(), 2u);
}

// Ties a check box to the SystemInfo field it controls, so one test body serves both boxes.
struct EngineBox {
  const char* name;
  Relaxed<bool> SystemInfo::*field;
};

class EngineBoxes : public SettingsTabTest, public ::testing::WithParamInterface<EngineBox> {};

TEST_P(EngineBoxes, SetTheirFieldAndRequestOnePass) {
  auto* box = outlet<QAbstractButton>(GetParam().name);
  Relaxed<bool>& field = composition.get()->*GetParam().field;
  // A copy, because field is a reference and changes with each click.
  const bool initial = field;
  ASSERT_EQ(box->isChecked(), initial);
  // Goes to the opposite state and back, so both directions are tested whatever the default is.
  for (bool on : {!initial, initial}) {
    const int before = requests();
    box->click();
    EXPECT_EQ(field, on);
    EXPECT_EQ(requests(), before + 1);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, EngineBoxes,
    ::testing::Values(EngineBox{"checkboxAdvancedHairProcessing", &SystemInfo::bAdvancedHairDetectionON},
                      EngineBox{"checkboxAVPShadowRemoval", &SystemInfo::bAVPShadowRemoval}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsTabTest, WithTheHairBoxOnTheNextPreviewRunsTheHairModel) {
  RecordingPassWorker engine(*composition);
  engine.worker.StartMainThread();
  // The baseline: with the box off, a stretch of the worker's events contains no hair step.
  EXPECT_EQ(count(engine.nextStretch(), "hair"), 0u);

  outlet<QAbstractButton>("checkboxAdvancedHairProcessing")->click();
  // The events after the click are copied before the worker is stopped, and the checks then run on
  // that copy.
  const Events next = engine.nextStretch();
  engine.worker.stop();
  EXPECT_EQ(count(next, "hair"), 1u);
  const auto hair = std::find(next.begin(), next.end(), "hair");
  const auto preview = std::find(next.begin(), next.end(), "combine:preview");
  // Position in the list is the order of events, so the hair step has to come before the preview
  // of the same stretch.
  EXPECT_LT(hair, preview);
}

}  // namespace
}  // namespace plovik::test
