// The main window's titles in event mode and back in adjust mode, through the real main window.
#include <gtest/gtest.h>

#include <QPushButton>

#include "engine/ViewInput.h"
#include "model/SystemInfo.h"
#include "support/TempHome.h"
#include "ui/MainViewController.h"
#include "ui/PLVView.h"

namespace plovik {
namespace {

// Switches the PLVView of a real MainViewController into event mode and back, checking the window
// title and the undo and redo buttons.
class EventTitles : public test::TempHomeTest {};

TEST_F(EventTitles, EventModeRetitlesTheWindowAndHidesUndoAndRedo) {
  auto si = std::make_unique<SystemInfo>();
  ViewInput input;
  MainViewController window;
  window.setSystemInfo(*si, input);
  auto* undo = window.findChild<QPushButton*>("UndoButton");
  auto* redo = window.findChild<QPushButton*>("RedoButton");
  ASSERT_NE(undo, nullptr);
  ASSERT_NE(redo, nullptr);
  // Shown explicitly so that the hidden checks prove something; a child widget counts as visible
  // only once its window is shown too.
  undo->show();
  redo->show();
  window.show();
  window.mainView()->EnterEventMode();
  EXPECT_EQ(window.windowTitle(), "Main Window - Event Mode");
  EXPECT_FALSE(undo->isVisible());
  EXPECT_FALSE(redo->isVisible());
  window.mainView()->EnterAdjustMode();
  EXPECT_EQ(window.windowTitle(), "Main Window - Adjust/Load Mode");
  // Returning to adjust mode restores the title but does not bring undo back.
  EXPECT_FALSE(undo->isVisible());
}

}  // namespace
}  // namespace plovik
