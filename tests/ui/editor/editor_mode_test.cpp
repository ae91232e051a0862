#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QEnterEvent>
#include <QImage>
#include <QStackedWidget>
#include <QTest>
#include <QVBoxLayout>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

#include "engine/WorkerHarness.h"
#include "platform/Paths.h"
#include "support/PumpEvents.h"
#include "support/RecordingAlerts.h"
#include "support/SizedComposition.h"
#include "support/TempHome.h"
#include "ui/control/AdjustmentControler.h"
#include "ui/control/ControlWindowPeers.h"
#include "ui/view/MainViewController.h"
#include "ui/view/MainWindowHost.h"
#include "ui/editor/BrushPanel.h"

namespace fs = std::filesystem;

namespace plovik::test {
namespace {

constexpr const char* kAdjustTitle = "Main Window - Adjust/Load Mode";
constexpr const char* kEditorTitle = "Main Window - Airbrush Editor Mode";

// The control window with its brush panel and the main window, wired as the application wires them,
// over a 40 x 30 composition whose worker has rendered everything asked for.
class EditorModeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    si = compositionWithBuffers(40, 30, 4, 3);
    controller = std::make_unique<AdjustmentControler>();
    controller->setSystemInfo(*si);
    mainWindow.setSystemInfo(*si, input);
    QWidget* editTab = control<QWidget>("pageEditor");
    panel = new BrushPanel(*mainWindow.mainView(), editTab);
    (new QVBoxLayout(editTab))->addWidget(panel);
    peers.mainView = mainWindow.mainView();
    controller->setPeers(&peers);
    controller->setFeatureAvailable(Feature::Editor, true);
    // The windows' first refreshes may have asked for passes; the worker has rendered them.
    si->iCurrentThreadCount = si->iNewThreadCount.load() + 1;
  }

  template <class T>
  T* control(const char* name) const {
    T* found = controller->window()->findChild<T*>(name);
    if (found == nullptr) found = mainWindow.findChild<T*>(name);
    if (found == nullptr) throw std::runtime_error(std::string("no control ") + name);
    return found;
  }
  PLVView& view() { return *mainWindow.mainView(); }
  void clickTab(const char* selector) { control<QAbstractButton>(selector)->click(); }
  bool undoRedoShown() {
    return control<QWidget>("UndoButton")->isVisibleTo(&mainWindow) &&
           control<QWidget>("RedoButton")->isVisibleTo(&mainWindow);
  }
  // A press and release at (x, y) of the view, from its top-left.
  void click(QPoint at) {
    QTest::mousePress(&view(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(&view(), Qt::LeftButton, {}, at);
  }
  // The combined layer's bytes: the composite the editor paints.
  std::vector<std::uint8_t> composite() const {
    const PixelBuffer& b = *si->pCombinedBitmapInfo->pBitmapData;
    return std::vector<std::uint8_t>(b.data(), b.data() + b.byteCount());
  }
  // Over a plain composite, the editor opened and one click of the paint brush in the middle; the
  // composite before the click.
  std::vector<std::uint8_t> paintInTheEditor() {
    fillPixels(*si->pCombinedBitmapInfo->pBitmapData, {200, 100, 50, 255});
    const std::vector<std::uint8_t> before = composite();
    clickTab("mainSelectorButtonEdit");
    control<QAbstractButton>("bPAINT_BUTTON")->click();
    click(QPoint(view().width() / 2, view().height() / 2));
    return before;
  }
  std::string writeTempFile() {
    fs::create_directories(tempFilesDir());
    const std::string path = tempFilesDir() + "/Snapshot1.bin";
    std::ofstream(path) << "step";
    return path;
  }

  TempHome home;
  std::unique_ptr<SystemInfo> si;
  ViewInput input;
  ControlWindowPeers peers;
  std::unique_ptr<AdjustmentControler> controller;
  MainViewController mainWindow;
  BrushPanel* panel = nullptr;
};

TEST_F(EditorModeTest, EditOpensTheEditorAndASecondClickKeepsItOpen) {
  EXPECT_EQ(mainWindow.windowTitle(), kAdjustTitle);
  EXPECT_FALSE(undoRedoShown());
  for (int clicks = 1; clicks <= 2; ++clicks) {
    SCOPED_TRACE(clicks);
    clickTab("mainSelectorButtonEdit");
    EXPECT_TRUE(view().isEditorOpen());
    EXPECT_TRUE(input.bShowCursor.load());
    EXPECT_EQ(mainWindow.windowTitle(), kEditorTitle);
    EXPECT_TRUE(undoRedoShown());
    EXPECT_FALSE(control<QWidget>("UndoButton")->isEnabled());
    EXPECT_FALSE(control<QWidget>("RedoButton")->isEnabled());
    EXPECT_EQ(control<QStackedWidget>("mainTabView")->currentWidget(), control<QWidget>("pageEditor"));
  }
  // The undo steps enable the buttons through the view.
  static_cast<BrushEditorHost&>(view()).setUndoRedoEnabled(true, false);
  EXPECT_TRUE(control<QWidget>("UndoButton")->isEnabled());
  EXPECT_FALSE(control<QWidget>("RedoButton")->isEnabled());
  // The view draws the buffers the editor paints into, and they are what is mailed and printed.
  EXPECT_EQ(view().frame().full, si->pCombinedBitmapInfo->pBitmapData);
  EXPECT_EQ(si->pShownComposite, si->pCombinedBitmapInfo->pBitmapData);
  EXPECT_FALSE(view().frame().lowRes);
}

TEST_F(EditorModeTest, AnotherTabClosesTheEditorAndEmptiesTheTemporaryFolder) {
  clickTab("mainSelectorButtonEdit");
  ASSERT_TRUE(view().isEditorOpen());
  const std::string step = writeTempFile();
  si->bHaveGallery = si->bHaveAdjGallery = true;
  fillPixels(*si->pCombinedBitmapInfo->pBitmapData, {10, 200, 30, 255});
  clickTab("mainSelectorButtonAdjust");
  EXPECT_FALSE(view().isEditorOpen());
  EXPECT_FALSE(input.bShowCursor.load());
  // The next pass writes the live buffers: the view, the mail and the print keep a copy of the edit.
  const PixelBuffer& live = *si->pCombinedBitmapInfo->pBitmapData;
  ASSERT_NE(si->pShownComposite, nullptr);
  EXPECT_NE(si->pShownComposite.get(), &live);
  EXPECT_EQ(view().frame().full, si->pShownComposite);
  EXPECT_EQ(std::as_const(*si->pShownComposite).image(), live.image());
  EXPECT_FALSE(fs::exists(step));
  EXPECT_FALSE(si->bHaveGallery.load());
  EXPECT_FALSE(si->bHaveAdjGallery.load());
  EXPECT_EQ(mainWindow.windowTitle(), kAdjustTitle);
  EXPECT_FALSE(undoRedoShown());
}

TEST_F(EditorModeTest, APendingRequestKeepsTheEditorClosed) {
  si->StartUpdate();
  clickTab("mainSelectorButtonEdit");
  EXPECT_FALSE(view().isEditorOpen());
  EXPECT_FALSE(input.bShowCursor.load());
  EXPECT_EQ(mainWindow.windowTitle(), kAdjustTitle);
  EXPECT_FALSE(undoRedoShown());
}

TEST_F(EditorModeTest, AStrokeRequestsNoPass) {
  clickTab("mainSelectorButtonEdit");
  ASSERT_TRUE(view().isEditorOpen());
  const int requests = si->iNewThreadCount.load();
  QTest::mousePress(&view(), Qt::LeftButton, {}, QPoint(5, 5));
  QTest::mouseMove(&view(), QPoint(9, 8));
  QTest::mouseRelease(&view(), Qt::LeftButton, {}, QPoint(9, 8));
  EXPECT_EQ(si->iNewThreadCount.load(), requests);
  EXPECT_FALSE(input.bMouseDown.load());
  EXPECT_TRUE(view().isEditorOpen());
}

TEST_F(EditorModeTest, EyeDropperTakesTheCombinedColourInsideTheOutputOnly) {
  clickTab("mainSelectorButtonEdit");
  control<QAbstractButton>("bPAINT_BUTTON")->click();
  fillPixels(*si->pCombinedBitmapInfo->pBitmapData, {200, 100, 50, 255});
  QAbstractButton* dropper = control<QAbstractButton>("genEditEyeDropper");

  dropper->click();
  ASSERT_TRUE(view().editor().bSelectColorMode);
  click(QPoint(view().width() + 40, 3));
  EXPECT_FALSE(view().editor().bSelectColorMode);
  EXPECT_FALSE(dropper->isChecked());
  EXPECT_EQ(panel->wellColor(), QColor(40, 40, 150));
  EXPECT_EQ(view().editor().oBrushInfo[2].red, 40);

  dropper->click();
  click(QPoint(view().width() / 2, view().height() / 2));
  EXPECT_FALSE(view().editor().bSelectColorMode);
  EXPECT_FALSE(dropper->isChecked());
  EXPECT_EQ(panel->wellColor(), QColor(200, 100, 50));
  const GUI_BrushInfo& paint = view().editor().oBrushInfo[2];
  EXPECT_EQ((std::vector<int>{paint.red, paint.green, paint.blue}), (std::vector<int>{200, 100, 50}));
}

TEST_F(EditorModeTest, KeyCTakesNoColourWhileTheEditorIsClosed) {
  fillPixels(*si->pCombinedBitmapInfo->pBitmapData, {200, 100, 50, 255});
  // Moves without a button reach a view on screen.
  mainWindow.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&mainWindow));
  // The key's acting half, as replay calls it, with the mouse over the output.
  view().keyDownReplay('c', view().width() / 2, view().height() / 2);
  EXPECT_EQ(view().editor().activeBrush().red, 0);
  clickTab("mainSelectorButtonEdit");
  // Inside the editor the mouse is followed without a button.
  QTest::mouseMove(&view(), QPoint(view().width() / 2 + 1, view().height() / 2 + 1));
  QTest::keyClick(&view(), Qt::Key_C, Qt::ShiftModifier);
  EXPECT_EQ(view().editor().activeBrush().red, 200);
}

TEST_F(EditorModeTest, TheOpenEditorTakesTheKeysWhenTheMouseEntersAndDrawsItsCursor) {
  fillPixels(*si->pCombinedBitmapInfo->pBitmapData, {200, 100, 50, 255});
  mainWindow.show();
  controller->window()->show();
  controller->window()->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(controller->window()));
  clickTab("mainSelectorButtonEdit");
  const QPoint centre(view().width() / 2, view().height() / 2);
  QEnterEvent enter(centre, view().mapTo(view().window(), centre), view().mapToGlobal(centre));
  QCoreApplication::sendEvent(&view(), &enter);
  EXPECT_TRUE(QTest::qWaitForWindowActive(&mainWindow));
  EXPECT_TRUE(view().hasFocus());

  QTest::mouseMove(&view(), centre);
  view().editor().iRadius = 1;
  const QImage shown = view().grab().toImage();
  // The outer circle starts one radius (in view points) right of the mouse, black; the point in
  // view point row y covers the view's row height - y - 1 from the top.
  const int radius = static_cast<int>(1 / view().screenZoom());
  ASSERT_GT(radius, 2);
  ASSERT_LT(centre.x() + 2 * radius, shown.width());
  EXPECT_EQ(shown.pixelColor(centre.x() + radius, centre.y() - 1), QColor(Qt::black));
  EXPECT_EQ(shown.pixelColor(centre.x() + 2 * radius, centre.y() - 1), QColor(200, 100, 50));
}

TEST_F(EditorModeTest, TheUndoAndRedoButtonsStepThroughAStroke) {
  const std::vector<std::uint8_t> before = paintInTheEditor();
  const std::vector<std::uint8_t> painted = composite();
  ASSERT_NE(painted, before);
  auto* undo = control<QAbstractButton>("UndoButton");
  auto* redo = control<QAbstractButton>("RedoButton");
  EXPECT_TRUE(undo->isEnabled());
  EXPECT_FALSE(redo->isEnabled());
  undo->click();
  EXPECT_EQ(composite(), before);
  EXPECT_FALSE(undo->isEnabled());
  EXPECT_TRUE(redo->isEnabled());
  redo->click();
  EXPECT_EQ(composite(), painted);
  EXPECT_TRUE(undo->isEnabled());
  EXPECT_FALSE(redo->isEnabled());
}

// An undo whose redo file cannot be written would lose the stroke for good: the Undo button leaves it,
// stays on, and the user is told once; once the redo file can be written, Undo takes the stroke away.
TEST_F(EditorModeTest, AnUndoWhoseRedoFileCannotBeWrittenKeepsTheStrokeAndSaysSoOnce) {
  const std::vector<std::uint8_t> before = paintInTheEditor();
  const std::vector<std::uint8_t> painted = composite();
  ASSERT_NE(painted, before);
  const fs::path redoFile = fs::path(view().editor().undoFolder()) / "RestoreSnapshot1.bin";
  fs::create_directory(redoFile);
  auto* undo = control<QAbstractButton>("UndoButton");
  auto* redo = control<QAbstractButton>("RedoButton");
  RecordingAlerts alerts;
  undo->click();
  EXPECT_EQ(composite(), painted);
  EXPECT_TRUE(undo->isEnabled());
  EXPECT_FALSE(redo->isEnabled());
  undo->click();
  EXPECT_EQ(composite(), painted);
  EXPECT_EQ(alerts.titles(), std::vector<std::string>{"Stroke Not Undone"});

  fs::remove(redoFile);
  undo->click();
  EXPECT_EQ(composite(), before);
  EXPECT_TRUE(redo->isEnabled());
  redo->click();
  EXPECT_EQ(composite(), painted);
  EXPECT_EQ(alerts.titles().size(), 1u);
}

TEST_F(EditorModeTest, EventModeRetitlesTheWindowAndLeavingTheEditorRetitlesItBack) {
  view().EnterEventMode();
  EXPECT_EQ(mainWindow.windowTitle(), "Main Window - Event Mode");
  EXPECT_FALSE(undoRedoShown());
  view().ExitEditorMode();
  EXPECT_EQ(mainWindow.windowTitle(), kAdjustTitle);
}

// The worker's pass closes the editor on the main thread before its first stage.
TEST(EditorAndWorker, ARequestClosesTheEditorBeforeAnyPassStage) {
  TempHome home;
  WorkerHarness harness;
  SystemInfo& si = *harness.composition;
  giveBuffers(si);
  std::atomic<int> stagesWithEditorOpen{0};
  const RecordingStages::Hook check = [&](PassContext&) {
    if (harness.view.bShowCursor.load()) ++stagesWithEditorOpen;
  };
  harness.stages.onBackgroundPreview = harness.stages.onPreview = harness.stages.onFull = check;
  ASSERT_TRUE(harness.startAndSettle());

  MainViewController window;
  window.setSystemInfo(si, harness.view);
  MainWindowHost host(si, window);
  harness.worker.attachHost(&host);
  window.mainView()->EnterEditorMode();
  ASSERT_TRUE(window.mainView()->isEditorOpen());

  si.StartUpdate();
  // The worker waits for the main thread to leave the editor, so the main thread runs events until
  // the pass is through.
  ASSERT_TRUE(pumpUntil([&] { return count(harness.log.snapshot(), "full") > 0; }));
  EXPECT_EQ(stagesWithEditorOpen.load(), 0);
  EXPECT_FALSE(window.mainView()->isEditorOpen());
  EXPECT_EQ(window.windowTitle(), kAdjustTitle);
  harness.worker.stop();
  harness.worker.attachHost(nullptr);
}

}  // namespace
}  // namespace plovik::test
