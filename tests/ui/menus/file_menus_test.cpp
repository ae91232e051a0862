/*
 * Builds the file menus on a bare menu bar, wires them to real file actions over fake dialogs and
 * recording panels, and checks the shortcuts and the effect of triggering actions found by object
 * name.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QKeySequence>
#include <QMenuBar>
#include <string>

#include "model/composition/SystemInfo.h"
#include "support/TempHome.h"
#include "ui/menus/FileMenus.h"
#include "workflows/files/FileActionFakes.h"
#include "workflows/files/FileActions.h"

namespace plovik {
namespace {

class FileMenusTest : public test::TempHomeTest {
 protected:
  void SetUp() override { addFileActionMenus(bar, actions); }

  QAction* action(const char* name) { return bar.findChild<QAction*>(name); }

  SystemInfo si;
  test::FakeDialogs dialogs;
  test::RecordingPanels panels;
  // Built from the three members above and used by the menus of the bar below, so the declaration
  // order matters.
  FileActions actions{si, dialogs, panels};
  QMenuBar bar;
};

TEST_F(FileMenusTest, TheUsualShortcutsOpenAndSave) {
  // findChild gives null for an unknown name, so the names are checked before they are
  // dereferenced.
  ASSERT_TRUE(action("loadForeground") && action("saveImage") && action("showPLVHelp"));
  EXPECT_EQ(action("loadForeground")->shortcut(), QKeySequence(QKeySequence::Open));
  EXPECT_EQ(action("saveImage")->shortcut(), QKeySequence(QKeySequence::Save));
  EXPECT_EQ(action("showPLVHelp")->shortcut(), QKeySequence(QKeySequence::HelpContents));
}

TEST_F(FileMenusTest, EachActionRunsItsFileAction) {
  // One answer is queued, for the background; the two later dialogs are checked by title alone.
  dialogs.answers.push_back("/shoot/sky.jpg");
  action("loadBackground")->trigger();
  EXPECT_EQ(dialogs.opened.at(0).title, "Select Background File");
  EXPECT_EQ(si.pBackgroundBitmapInfo->sSourceImageFullPath, "/shoot/sky.jpg");

  action("loadForegroundOverlay")->trigger();
  EXPECT_EQ(dialogs.opened.at(1).title, "Select Forground Overlay");
  action("loadSilhouetteImage")->trigger();
  EXPECT_EQ(dialogs.opened.at(2).title, "Select Silhouette Image");
}

}  // namespace
}  // namespace plovik
