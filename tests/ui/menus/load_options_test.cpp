// The control window's load options and project-save option, through its real form and the real file
// actions (only the file panels answer from a queue).
#include <QAbstractButton>
#include <QCheckBox>
#include <filesystem>
#include <fstream>

#include "../control/ControlWindowFixture.h"
#include "model/settings/PLVInfo.h"
#include "ui/view/MainViewController.h"
#include "ui/menus/WindowFileActionPanels.h"
#include "workflows/files/FileActionFakes.h"
#include "workflows/files/FileActions.h"

namespace fs = std::filesystem;

namespace plovik::test {
namespace {

class LoadOptionsTest : public ControlWindowTest {
 protected:
  void SetUp() override {
    ControlWindowTest::SetUp();
    // The base SetUp has to run first: the controller, composition and home used from here on come
    // from the base fixture.
    panels = std::make_unique<WindowFileActionPanels>(*controller, mainWindow);
    actions = std::make_unique<FileActions>(*composition, dialogs, *panels);
    // The default project the reset options load: both layers at brightness 7.
    composition->pForegroundBitmapInfo->iBrightness = 7;
    composition->pBackgroundBitmapInfo->iBrightness = 7;
    // Saved while both layers are at 7. The tests later set them to 40, so a layer back at 7 has
    // taken its value from this project.
    const fs::path project = home.root() / "default.plv";
    ASSERT_TRUE(composition->saveImageStateToXML(project.string()));
    composition->oPLVInfo->sDefaultPLVFilePath = project.string();
    photo = home.root() / "IMG_1.jpg";
    // Plain text rather than image data: the tests look at the path and the brightness, not at
    // pixels.
    std::ofstream(photo) << "a photo";
  }

  MainViewController mainWindow;
  std::unique_ptr<WindowFileActionPanels> panels;
  FakeDialogs dialogs;
  // Declared after the dialogs and panels it is built on, so it is destroyed before them.
  std::unique_ptr<FileActions> actions;
  fs::path photo;
};

TEST_F(LoadOptionsTest, TheResetOptionsOfTheLoadPageDecideWhetherTheDefaultProjectLoads) {
  struct Case {
    bool foregroundReset, backgroundReset;
  };
  // All four combinations, because each option must act on its own layer alone. With {true, false}
  // the foreground load brings the foreground to 7, and the background, whose load follows, must
  // still be at 40 although the project holds 7 for it too.
  for (const Case c : {Case{false, false}, Case{true, false}, Case{false, true}, Case{true, true}}) {
    SCOPED_TRACE(testing::Message() << c.foregroundReset << c.backgroundReset);
    outlet<QCheckBox>("checkboxForegroundReset")->setChecked(c.foregroundReset);
    outlet<QCheckBox>("checkboxBackgroundReset")->setChecked(c.backgroundReset);
    // Set again in every round, as a reset in the round before leaves 7 behind.
    composition->pForegroundBitmapInfo->iBrightness = 40;
    composition->pBackgroundBitmapInfo->iBrightness = 40;

    dialogs.answers.push_back(photo.string());
    actions->loadForeground();
    EXPECT_EQ(composition->pForegroundBitmapInfo->iBrightness, c.foregroundReset ? 7 : 40);
    dialogs.answers.push_back(photo.string());
    actions->loadBackground();
    EXPECT_EQ(composition->pBackgroundBitmapInfo->iBrightness, c.backgroundReset ? 7 : 40);
    EXPECT_EQ(composition->pBackgroundBitmapInfo->sSourceImageFullPath, photo.string());
  }
}

TEST_F(LoadOptionsTest, TheProjectSaveOptionIsStoredAndSavedAtOnce) {
  auto* option = outlet<QCheckBox>("checkboxPLVSaveOption");
  for (const bool on : {true, false}) {
    // A click toggles, so it is made only when the state differs. The round for false follows one
    // that left the box checked, so at least one real click is tested.
    if (option->isChecked() != on) option->click();
    EXPECT_EQ(composition->oPLVInfo->bAutoPLVSave, on);
    // A fresh object read from disk shows that the click itself saved the option; the test calls
    // no save.
    PLVInfo onDisk;
    ASSERT_TRUE(onDisk.LoadPLVFile());
    EXPECT_EQ(onDisk.bAutoPLVSave, on);
  }
}

}  // namespace
}  // namespace plovik::test
