#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QLineEdit>
#include <QShortcut>
#include <QTest>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "ui/LaunchedFixture.h"
#include "ui/view/MainViewController.h"

namespace plovik::test {
namespace {

// The brush buttons' key equivalents and the slots they choose.
const std::vector<std::pair<char, int>> kBrushKeys = {
    {'b', 1},  {'p', 2},  {'e', 3},  {'r', 4},  {'6', 5},  {'7', 6},  {'s', 7},  {'3', 8},
    {'w', 9},  {'2', 10}, {'f', 11}, {'4', 13}, {'5', 14}, {'c', 15}, {'h', 16}, {'8', 17},
};

// The launched application, its keys pressed in its real windows.
struct KeyEquivalentKeysTest : LaunchedTest {
  void SetUp() override {
    LaunchedTest::SetUp();
    controls->show();
  }
  MainViewController& main() { return *delegate->mainViewController; }
  PLVView& view() { return *main().mainView(); }
  BrushEditor& editor() { return view().editor(); }
  template <class T = QAbstractButton>
  T* control(const char* name) {
    T* found = controls->findChild<T*>(name);
    if (found == nullptr) found = mainWindow->findChild<T*>(name);
    EXPECT_NE(found, nullptr) << name;
    return found;
  }
  // The window in front, with the keyboard focus on one of its controls.
  void front(QWidget* window, QWidget* focus) {
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    focus->setFocus();
    ASSERT_TRUE(focus->hasFocus());
  }
  // Every key of window that acts now, and how many things it would fire: shortcuts whose widget
  // shows, buttons' own shortcuts and enabled actions.
  static std::map<QString, int> liveKeys(QWidget* window) {
    std::map<QString, int> keys;
    const auto count = [&](const QKeySequence& key) {
      if (!key.isEmpty()) ++keys[key.toString()];
    };
    for (QShortcut* shortcut : window->findChildren<QShortcut*>())
      if (shortcut->isEnabled() && qobject_cast<QWidget*>(shortcut->parent())->isVisible()) count(shortcut->key());
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>())
      if (button->isVisible()) count(button->shortcut());
    for (QAction* action : window->findChildren<QAction*>())
      if (action->isEnabled())
        for (const QKeySequence& key : action->shortcuts()) count(key);
    return keys;
  }
  static void expectNoSharedKey(QWidget* window) {
    for (const auto& [key, users] : liveKeys(window))
      EXPECT_EQ(users, 1) << window->objectName().toStdString() << " key " << key.toStdString();
  }
  void openEditor() {
    control("mainSelectorButtonEdit")->click();
    ASSERT_TRUE(view().isEditorOpen());
  }
};

TEST_F(KeyEquivalentKeysTest, BrushKeysChooseTheirBrushFromEitherWindowWhileTheEditorIsOpen) {
  openEditor();
  for (QWidget* focus : {static_cast<QWidget*>(control("bPAINT_BUTTON")), control<QWidget>("zoomHomeButton")}) {
    front(focus->window(), focus);
    for (const auto& [key, slot] : kBrushKeys) {
      SCOPED_TRACE(focus->window()->objectName().toStdString() + " key " + key);
      QTest::keyClick(focus, key);
      EXPECT_EQ(editor().iActiveButton, slot);
    }
  }
}

TEST_F(KeyEquivalentKeysTest, TheFocusedViewKeepsItsOwnKeysAndPassesTheOthersOn) {
  openEditor();
  front(mainWindow, &view());
  const SystemInfo& si = *delegate->pMySystemInfo;
  const auto lastItem = [&] { return si.pReplayBuffer[std::size_t(si.iReplayBufferCount - 1)]; };
  QTest::keyClick(&view(), '4');
  EXPECT_EQ(editor().iActiveButton, 13);
  EXPECT_EQ(lastItem(), (ReplayItem{10, {'4', 0, 0, 0}}));

  // "s" magnifies and "f" zooms home, as the view's own keys, with no brush chosen.
  const double home = view().zoom();
  QTest::keyClick(&view(), 's');
  EXPECT_GT(view().zoom(), home);
  EXPECT_EQ(lastItem().iType, 100);
  QTest::keyClick(&view(), 'f');
  EXPECT_EQ(view().zoom(), home);
  EXPECT_EQ(lastItem().iType, 100);
  EXPECT_EQ(lastItem().iValues[2], 'f');
  EXPECT_EQ(editor().iActiveButton, 13);
}

TEST_F(KeyEquivalentKeysTest, MouseModeKeysActInTheMainWindowWhileTheEditorIsClosed) {
  front(mainWindow, control<QWidget>("zoomHomeButton"));
  QWidget* focus = control<QWidget>("zoomHomeButton");
  // Action 1 moves, 2 scales; targets f, b, t: foreground, background, text.
  const std::vector<std::pair<char, int>> modes = {{'2', 2}, {'t', 6}, {'b', 4}, {'1', 3}, {'f', 1}};
  for (const auto& [key, mode] : modes) {
    SCOPED_TRACE(std::string("key ") + key);
    QTest::keyClick(focus, key);
    EXPECT_EQ(main().mouseMode(), mode);
  }
  EXPECT_TRUE(control("radioEventMove")->isChecked());
  EXPECT_TRUE(control("radioEventForeground")->isChecked());
  // No brush key is live while the editor is closed.
  QTest::keyClick(focus, '4');
  EXPECT_EQ(editor().iActiveButton, kStartBrushSlot);

  // While it is open the same keys choose brushes, and the mouse mode stays.
  openEditor();
  front(mainWindow, focus);
  QTest::keyClick(focus, '2');
  EXPECT_EQ(editor().iActiveButton, 10);
  EXPECT_EQ(main().mouseMode(), 1);
}

TEST_F(KeyEquivalentKeysTest, EventKeysActOnTheEventTabAndADigitTypedIntoItsFieldsStaysText) {
  control("mainSelectorButtonBatch")->click();
  ASSERT_FALSE(view().isEditorOpen());
  QAbstractButton* black = control("evenColorBlack");
  QAbstractButton* white = control("evenColorWhite");
  auto* email = control<QLineEdit>("textFieledEventEmail");
  front(controls, black);
  QTest::keyClick(black, '2');
  EXPECT_TRUE(white->isChecked());
  EXPECT_EQ(delegate->pMySystemInfo->oFontLabelObject[2].sFontColor, "White");
  QTest::keyClick(black, '1');
  EXPECT_TRUE(black->isChecked());
  EXPECT_EQ(delegate->pMySystemInfo->oFontLabelObject[2].sFontColor, "Black");
  // Brush keys are not live here.
  QTest::keyClick(black, '4');
  EXPECT_EQ(editor().iActiveButton, kStartBrushSlot);

  front(controls, email);
  QTest::keyClicks(email, "2014");
  EXPECT_EQ(email->text(), "2014");
  EXPECT_TRUE(black->isChecked());
  EXPECT_EQ(editor().iActiveButton, kStartBrushSlot);
}

TEST_F(KeyEquivalentKeysTest, NoTwoLiveKeysShareAKeyInAnyWindowOrMode) {
  mainWindow->show();
  const auto check = [&](const char* mode, std::size_t atLeast) {
    SCOPED_TRACE(mode);
    expectNoSharedKey(controls);
    expectNoSharedKey(mainWindow);
    EXPECT_GE(liveKeys(controls).size() + liveKeys(mainWindow).size(), atLeast);
  };
  check("editor closed", 5);
  openEditor();
  // The brush keys in both windows, the menus' own keys besides.
  check("editor open", 2 * kBrushKeys.size());
  view().ExitEditorMode();
  ASSERT_FALSE(view().isEditorOpen());
  control("mainSelectorButtonBatch")->click();
  check("event tab", 5 + 2);
}

}  // namespace
}  // namespace plovik::test
