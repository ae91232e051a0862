#pragma once
// The main window and the brush panel on its view, built from their real forms, over a 40 x 30
// composition whose worker has rendered everything asked for.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QTest>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "model/composition/SystemInfo.h"
#include "support/SizedComposition.h"
#include "support/TempHome.h"
#include "ui/view/MainViewController.h"
#include "ui/editor/BrushPanel.h"

namespace plovik::test {

class EditorWindowTest : public ::testing::Test {
 protected:
  static constexpr int kWidth = 40, kHeight = 30;

  void SetUp() override {
    si = compositionWithBuffers(kWidth, kHeight, 4, 3);
    mainWindow.setSystemInfo(*si, input);
    // Shown, so that the view is fitted into the window at zoom home.
    mainWindow.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&mainWindow));
    view().setZoomHome();
    ASSERT_GT(view().height(), kHeight);
    panel = std::make_unique<BrushPanel>(view());
    idle();
  }

  // The worker has rendered every request.
  void idle() { si->iCurrentThreadCount = si->iNewThreadCount.load() + 1; }
  void enter() {
    idle();
    view().EnterEditorMode();
    ASSERT_TRUE(view().isEditorOpen());
  }
  void leave() { view().ExitEditorMode(); }

  PLVView& view() { return *mainWindow.mainView(); }
  BrushEditor& editor() { return view().editor(); }

  template <class T>
  T* outlet(const char* name) {
    T* found = panel->findChild<T*>(name);
    if (found == nullptr) found = mainWindow.findChild<T*>(name);
    if (found == nullptr) throw std::runtime_error(std::string("no outlet ") + name);
    return found;
  }
  void click(const char* name) { outlet<QAbstractButton>(name)->click(); }

  // A press and release at (x, y) of the view, from its top-left.
  void clickView(QPoint at) {
    QTest::mousePress(&view(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(&view(), Qt::LeftButton, {}, at);
  }
  // The view point (from the top-left) over output pixel (x, y).
  QPoint overPixel(int x, int y) {
    const double zoom = view().screenZoom();
    return QPoint(static_cast<int>((x + 0.5) / zoom), static_cast<int>((y + 0.5) / zoom));
  }

  std::vector<ReplayItem> recorded() const {
    return {si->pReplayBuffer.begin(), si->pReplayBuffer.begin() + si->iReplayBufferCount};
  }

  TempHome home;
  std::unique_ptr<SystemInfo> si;
  ViewInput input;
  MainViewController mainWindow;
  std::unique_ptr<BrushPanel> panel;
};

}  // namespace plovik::test

namespace plovik {
inline void PrintTo(const ReplayItem& item, std::ostream* out) {
  *out << "{" << item.iType << ": " << item.iValues[0] << ", " << item.iValues[1] << ", " << item.iValues[2]
       << ", " << item.iValues[3] << "}";
}
}  // namespace plovik
