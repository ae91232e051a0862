#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <vector>

#include "support/Files.h"
#include "support/FixtureFiles.h"
#include "support/PumpEvents.h"
#include "support/RecordingAlerts.h"
#include "support/TempHome.h"
#include "support/TestImages.h"
#include "ui/LaunchedFixture.h"
#include "ui/PlovikAppDelegate.h"
#include "ui/editor/BrushPanel.h"
#include "ui/editor/ColorWell.h"
#include "ui/production/BatchPage.h"

namespace fs = std::filesystem;

namespace plovik {
namespace {

using test::AppDelegateTest;
using test::LaunchedTest;

TEST_F(AppDelegateTest, TheWorkerRendersBeforeLaunchAndLaunchRequestsOneMorePass) {
  PlovikAppDelegate delegate(std::chrono::milliseconds(2));
  SystemInfo& si = *delegate.pMySystemInfo;
  EXPECT_EQ(delegate.plvImagePath, temp_.home().string() + "/Pictures/Plovik/");
  ASSERT_TRUE(QTest::qWaitFor([&] { return idle(si); }, 5000));
  EXPECT_EQ(delegate.pMyAdjustmetnControler, nullptr);
  const int requests = si.iNewThreadCount.load();

  delegate.applicationDidFinishLaunching();

  // The control window's first refresh may request passes of its own; the launch adds its one.
  EXPECT_GT(si.iNewThreadCount.load(), requests);
  ASSERT_NE(delegate.pMyAdjustmetnControler, nullptr);
  ASSERT_NE(delegate.mainViewController, nullptr);
  EXPECT_EQ(delegate.mainViewController->windowTitle(), "Main Window - Adjust/Load Mode");
  EXPECT_EQ(si.iSelectedAdjustment, 0);
  EXPECT_EQ(si.iSelectedEffect, 12);
  EXPECT_EQ(si.pSaveButton, static_cast<SaveButton*>(delegate.pMyAdjustmetnControler));
  // Printing: the File menu's page setup and print, and the delivery panels in the batch tab.
  EXPECT_NE(delegate.mainViewController->menuBar()->findChild<QAction*>("printImage"), nullptr);
  EXPECT_NE(delegate.mainViewController->menuBar()->findChild<QAction*>("runPageLayout"), nullptr);
  EXPECT_NE(delegate.pMyAdjustmetnControler->window()->findChild<QWidget*>("buttonShowPrinterTemplate"),
            nullptr);
  // Without start-up images the launch's pass still runs to its end on the empty layers.
  EXPECT_TRUE(QTest::qWaitFor([&] { return idle(si); }, 5000));
  EXPECT_EQ(si.iOutputPixelWidth, 1000);
}

// The default project is read before any window exists; a failure is told once the windows are up.
TEST_F(AppDelegateTest, AnUnreadableDefaultProjectIsNamedOnceAtLaunch) {
  const fs::path project = temp_.root() / "Default.plv";
  test::writeFileBytes(project, "<ImageState");
  PLVInfo settings;
  settings.ResetPLVInfo();
  settings.sDefaultPLVFilePath = project.string();
  ASSERT_TRUE(settings.SavePLVFile());
  test::RecordingAlerts alerts;

  PlovikAppDelegate delegate(std::chrono::milliseconds(2));
  EXPECT_TRUE(alerts.shown().empty());
  delegate.applicationDidFinishLaunching();

  const std::vector<AlertRequest> shown = alerts.shown();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].title, "Could not open the project Default.plv");
  EXPECT_EQ(
      shown[0].message,
      "It is not a readable XML file (Error parsing start element tag at byte 10). Nothing was changed.");
}

// What a composition holds of its own: settings, layers and their buffers.
struct OwnParts {
  const PLVInfo* settings;
  std::vector<const BitmapInfo*> layers;
  std::vector<const void*> buffers;

  explicit OwnParts(const SystemInfo& si) : settings(si.oPLVInfo.get()) {
    for (const BitmapInfo* layer : {si.pForegroundBitmapInfo.get(), si.pBackgroundBitmapInfo.get(),
                                    si.pCombinedBitmapInfo.get()}) {
      layers.push_back(layer);
      buffers.push_back(layer->pBitmapData.get());
      buffers.push_back(layer->pBitmapDataLowRes.get());
    }
  }
};

TEST_F(AppDelegateTest, TheProductionPanelsTakeTheCompositionAfterTheAdjustmentPanelAndMakeTheEventOne) {
  PlovikAppDelegate delegate(std::chrono::milliseconds(2));
  SystemInfo& si = *delegate.pMySystemInfo;
  ASSERT_TRUE(QTest::qWaitFor([&] { return idle(si); }, 5000));
  const OwnParts mainBefore(si);
  EXPECT_EQ(si.idProFeaturesController.load(), nullptr);

  delegate.applicationDidFinishLaunching();

  ProFeaturesController* pro = delegate.proFeaturesController;
  ASSERT_NE(pro, nullptr);
  // The production controller refuses a composition the adjustment panel does not have yet.
  EXPECT_EQ(delegate.pMyAdjustmetnControler->systemInfo(), &si);
  const ProFeaturesLink* link = pro;
  EXPECT_EQ(si.idProFeaturesController.load(), link);
  SystemInfo* event = pro->eventSystemInfo();
  ASSERT_NE(event, nullptr);
  ASSERT_NE(event, &si);
  EXPECT_EQ(event->idProFeaturesController.load(), link);

  const OwnParts mainAfter(si);
  EXPECT_EQ(mainAfter.settings, mainBefore.settings);
  EXPECT_EQ(mainAfter.layers, mainBefore.layers);
  EXPECT_EQ(mainAfter.buffers, mainBefore.buffers);
  const OwnParts eventParts(*event);
  EXPECT_NE(eventParts.settings, mainAfter.settings);
  const auto shared = [](const auto& mine, const auto& theirs) {
    return std::find_first_of(mine.begin(), mine.end(), theirs.begin(), theirs.end()) != mine.end();
  };
  EXPECT_FALSE(shared(eventParts.layers, mainAfter.layers));
  EXPECT_FALSE(shared(eventParts.buffers, mainAfter.buffers));
  for (const BitmapInfo* layer : {event->pForegroundBitmapInfo.get(), event->pBackgroundBitmapInfo.get(),
                                  event->pCombinedBitmapInfo.get()}) {
    ASSERT_NE(layer->pBitmapData, nullptr);
    EXPECT_EQ(layer->pBitmapData->width(), event->iOutputPixelWidth);
    EXPECT_EQ(layer->pBitmapData->height(), event->iOutputPixelHeight);
    EXPECT_EQ(layer->pBitmapDataLowRes->width(), event->iOutputPixelLowResWidth);
    EXPECT_EQ(layer->pBitmapDataLowRes->height(), event->iOutputPixelLowResHeight);
  }
  EXPECT_GT(event->iOutputPixelWidth, 0);
}

TEST_F(LaunchedTest, MenuShortcutsWorkFromEitherWindowAndFileSaveFollowsThePassLock) {
  QAction* save = menuAction("saveImage");
  QAction* quit = menuAction("quit");
  ASSERT_NE(save, nullptr);
  ASSERT_NE(quit, nullptr);
  EXPECT_EQ(quit->shortcut(), QKeySequence("Ctrl+Q"));
  // Counted, not run: a real save would open its panel.
  QObject::disconnect(save, &QAction::triggered, nullptr, nullptr);
  QSignalSpy saves(save, &QAction::triggered);
  for (QWidget* window : {static_cast<QWidget*>(mainWindow), controls}) {
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    const int before = saves.count();
    QTest::keyClick(window, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(saves.count(), before + 1) << window->objectName().toStdString();
  }

  QAction* print = menuAction("printImage");
  ASSERT_NE(print, nullptr);
  auto* printButton = controls->findChild<QWidget*>("mainButtonPrint");
  delegate->pMyAdjustmetnControler->setPassControlsEnabled(false, "Save");
  EXPECT_FALSE(save->isEnabled()) << "File > Save cannot save a half-drawn composite";
  EXPECT_FALSE(print->isEnabled() || printButton->isEnabled()) << "nor can printing print one";
  QTest::keyClick(controls, Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(saves.count(), 2);
  delegate->pMyAdjustmetnControler->setPassControlsEnabled(true, "Save");
  EXPECT_TRUE(save->isEnabled());
  EXPECT_TRUE(print->isEnabled() && printButton->isEnabled()) << "printing is built";
  EXPECT_TRUE(controls->findChild<QWidget*>("mainButtonFreeze")->isEnabled()) << "freezing is built";
  EXPECT_TRUE(menuAction("showPLVHelp")->isEnabled()) << "help is built";
  EXPECT_TRUE(controls->findChild<QWidget*>("mainButtonGallery")->isEnabled()) << "galleries are built";
}

TEST_F(LaunchedTest, TheEditButtonOpensTheBrushEditorUntilTheNextPass) {
  auto* edit = controls->findChild<QAbstractButton*>("mainSelectorButtonEdit");
  ASSERT_TRUE(edit->isEnabled());
  edit->click();
  PLVView& view = *delegate->mainViewController->mainView();
  ASSERT_TRUE(view.isEditorOpen());
  EXPECT_EQ(mainWindow->windowTitle(), "Main Window - Airbrush Editor Mode");
  EXPECT_NE(controls->findChild<BrushPanel*>(), nullptr);

  SystemInfo& si = *delegate->pMySystemInfo;
  si.StartUpdate();
  EXPECT_TRUE(QTest::qWaitFor([&] { return !view.isEditorOpen() && idle(si); }, 10000));
  EXPECT_EQ(mainWindow->windowTitle(), "Main Window - Adjust/Load Mode");
}

TEST_F(LaunchedTest, TheEditorWellRecordsOneItemPerColourChange) {
  controls->findChild<QAbstractButton*>("mainSelectorButtonEdit")->click();
  ASSERT_TRUE(delegate->mainViewController->mainView()->isEditorOpen());
  auto* well = controls->findChild<ColorWell*>("genEditColor");
  ASSERT_NE(well, nullptr);
  const SystemInfo& si = *delegate->pMySystemInfo;
  const int before = si.iReplayBufferCount;
  // A colour no brush starts with; a second connection of the observer would record it twice.
  well->setColor(QColor(3, 141, 59));
  ASSERT_EQ(si.iReplayBufferCount, before + 1);
  EXPECT_EQ(si.pReplayBuffer[before], (ReplayItem{30, {3, 141, 59, 0}}));
}

TEST_F(LaunchedTest, ClosingTheMainWindowQuitsThoughTheControlWindowIsOpen) {
  ASSERT_TRUE(QTest::qWaitForWindowExposed(mainWindow));
  QSignalSpy lastClosed(qApp, &QGuiApplication::lastWindowClosed);
  QTimer::singleShot(0, mainWindow, [this] { mainWindow->close(); });
  // Only a guard against a hang: the close above ends the loop at once when it quits. It dies with the
  // test: fired later, its exit would leave every event loop of the tests after this one returning at
  // once.
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, qApp, [] { QCoreApplication::exit(1); });
  guard.start(60000);
  EXPECT_EQ(QApplication::exec(), 0);
  EXPECT_EQ(lastClosed.count(), 1);
}

TEST_F(LaunchedTest, TheBatchTabCountsAfreshWhenItOpens) {
  const fs::path photos = temp_.root() / "photos";
  fs::create_directories(photos);
  auto* page = controls->findChild<BatchPage*>();
  ASSERT_NE(page, nullptr);
  page->setFolderChooser([&](const QString&, const std::string&) { return photos.string(); });
  controls->findChild<QAbstractButton*>("buttonChooseBatchForegroundFolder")->click();
  QCoreApplication::processEvents();
  auto* count = controls->findChild<QLabel*>("textBatchFileCount");
  EXPECT_EQ(count->text(), "0");

  test::writeFileBytes(photos / "IMG_1.jpg", "a photo arrived");
  controls->findChild<QAbstractButton*>("mainSelectorButtonBatch")->click();
  QCoreApplication::processEvents();
  EXPECT_EQ(count->text(), "1");
}

// A file that cannot be decoded is told once: the layer keeps its picture and that picture's path, so
// neither a project saved and opened afterwards nor a new output size tells it again.
TEST_F(LaunchedTest, AnUndecodablePhotoIsToldOnceAndLeavesThePictureAndItsPath) {
  test::RecordingAlerts alerts;
  SystemInfo& si = *delegate->pMySystemInfo;
  const fs::path good = temp_.root() / "good.jpg", notes = temp_.root() / "notes.jpg";
  ASSERT_TRUE(
      testimages::writeImageFile(testimages::scene(60, 40, 3), QString::fromStdString(good.string())));
  test::writeFileBytes(notes, "a shopping list, not a photo");
  const auto openAndWait = [&](const fs::path& path) {
    delegate->openHandedOverFiles({{path.string()}, false});
    return QTest::qWaitFor([&] { return idle(si); }, 10000);
  };
  ASSERT_TRUE(openAndWait(good));
  const PixelBufferPtr picture = si.pForegroundBitmapInfo->orgBitmapData;
  ASSERT_NE(picture, nullptr);

  ASSERT_TRUE(openAndWait(notes));
  EXPECT_EQ(si.pForegroundBitmapInfo->orgBitmapData, picture);
  EXPECT_EQ(si.pForegroundBitmapInfo->sourceImageFullPath(), good.string());

  const fs::path project = temp_.root() / "party.plv";
  ASSERT_TRUE(si.saveImageStateToXML(project.string()));
  ASSERT_TRUE(openAndWait(project));
  auto* sizes = controls->findChild<QComboBox*>("comboBoxImageSizes");
  ASSERT_GT(sizes->count(), 1);
  const int other = sizes->currentIndex() == 0 ? 1 : 0;
  sizes->setCurrentIndex(other);
  emit sizes->activated(other);
  ASSERT_TRUE(QTest::qWaitFor([&] { return idle(si); }, 10000));

  const std::vector<AlertRequest> shown = alerts.shown();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].message, "Cound not load file: notes.jpg, check your file permissions");
  EXPECT_EQ(si.pForegroundBitmapInfo->sourceImageFullPath(), good.string());
}

// Where the batch page scrolls, starting a batch from its button and its end, by Stop or by itself
// once every photo is done, leave the page at its counts and its buttons.
TEST_F(LaunchedTest, StartingAndEndingABatchKeepTheCountsAndButtonsInView) {
  const fs::path output = temp_.root() / "out", shots = temp_.root() / "shots", scenes = temp_.root() / "scenes";
  for (const fs::path& folder : {output, shots, scenes}) fs::create_directories(folder);
  ASSERT_TRUE(testimages::portrait(60, 40, 7).image.save(QString::fromStdString((shots / "a.jpg").string())));
  ASSERT_TRUE(testimages::scene(60, 40, 8).save(QString::fromStdString((scenes / "b.jpg").string())));
  auto* page = controls->findChild<BatchPage*>();
  ASSERT_NE(page, nullptr);
  page->setFolderChooser([&](const QString& title, const std::string&) {
    return (title.startsWith("Foreground") ? shots : title.startsWith("Background") ? scenes : output).string();
  });
  controls->findChild<QAbstractButton*>("mainSelectorButtonBatch")->click();
  for (const char* choose :
       {"buttonChooseBatchForegroundFolder", "buttonChooseBatchBackgroundFolder", "buttonChooseBatchOutputFolder"})
    controls->findChild<QAbstractButton*>(choose)->click();
  auto* area = controls->findChild<QScrollArea*>("mainTabScrollArea");
  ASSERT_NE(area, nullptr);
  // A short window, as on a small screen, so that the page scrolls.
  controls->setFixedHeight(260);
  QCoreApplication::processEvents();
  auto* start = controls->findChild<QPushButton*>("buttonBatchStart");
  auto* stop = controls->findChild<QPushButton*>("buttonBatchStop");
  auto* watch = controls->findChild<QAbstractButton*>("buttonBatchWatchState");
  const auto expectInView = [&](const std::string& when) {
    for (const char* name :
         {"labelBatchProcessedCount", "textBatchProcessedCount", "buttonBatchStart", "buttonBatchStop",
          "textBatchSkippedCount"}) {
      auto* widget = controls->findChild<QWidget*>(name);
      const QRect at(widget->mapTo(area->viewport(), QPoint(0, 0)), widget->size());
      EXPECT_TRUE(area->viewport()->rect().contains(at)) << when << ": " << name << " at y " << at.y();
    }
  };
  controls->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(controls));

  // Watching the folder, the batch runs until Stop; without, it ends by itself after the one photo.
  for (const bool watching : {true, false}) {
    const std::string ending = watching ? "stopped" : "ended by itself";
    SCOPED_TRACE(ending);
    if (watch->isChecked() != watching) watch->click();
    controls->findChild<QAbstractButton*>("buttonClearBatchHistory")->click();
    area->ensureWidgetVisible(start);
    start->setFocus();
    const int scrolled = area->verticalScrollBar()->value();
    ASSERT_GT(scrolled, 0) << "the page does not scroll";

    QTest::mouseClick(start, Qt::LeftButton);
    ASSERT_FALSE(start->isEnabled());
    ASSERT_TRUE(stop->hasFocus());
    expectInView(ending + ", started");
    const int started = area->verticalScrollBar()->value();
    if (watching) QTest::mouseClick(stop, Qt::LeftButton);
    ASSERT_TRUE(test::pumpUntil([&] { return start->isEnabled(); }));
    EXPECT_EQ(area->verticalScrollBar()->value(), started);
    expectInView(ending);
  }
  EXPECT_TRUE(fs::exists(output) && !fs::is_empty(output)) << "the batch ran";
}

TEST_F(LaunchedTest, TheEffectPanelsHangFromTheControlWindowAndItsButtonsLoadOverlays) {
  ProFeaturesController* pro = delegate->proFeaturesController;
  ASSERT_NE(pro, nullptr);
  auto* shadowType = controls->findChild<QLabel*>("textShadowType");
  ASSERT_NE(shadowType, nullptr);
  EXPECT_EQ(shadowType->text(), "No Shadow Active");
  controls->findChild<QAbstractButton*>("buttonOpenEffectsCartoonPanel")->click();
  EXPECT_TRUE(pro->effectsCartoonPanel()->isVisible());
  // The overlay page's load button runs the File menu's overlay action.
  QAction* load = menuAction("loadBackgroundOverlay");
  ASSERT_NE(load, nullptr);
  QObject::disconnect(load, &QAction::triggered, nullptr, nullptr);
  QSignalSpy loads(load, &QAction::triggered);
  controls->findChild<QAbstractButton*>("buttonLoadBackgroundOverlay")->click();
  EXPECT_EQ(loads.count(), 1);
}

// Both windows of a launched application, on whatever screen the test runs with: the default offscreen
// screen, and a 1366 x 768 laptop screen in the run that sets PLOVIK_TEST_SCREEN (see CMakeLists.txt).
struct ScreenFitTest : LaunchedTest {
  static void expectInside(const QRect& rect, const QRect& screen, const std::string& what) {
    EXPECT_TRUE(screen.contains(rect))
        << what << " at " << rect.x() << "," << rect.y() << " " << rect.width() << "x" << rect.height()
        << " leaves the screen " << screen.width() << "x" << screen.height();
  }
};

TEST_F(ScreenFitTest, EveryButtonOfEveryTabCanBeReachedOnTheScreen) {
  const QScreen* screen = QGuiApplication::primaryScreen();
  ASSERT_NE(screen, nullptr);
  const QString expected = qEnvironmentVariable("PLOVIK_TEST_SCREEN");
  if (!expected.isEmpty()) {
    ASSERT_EQ(QString("%1x%2").arg(screen->size().width()).arg(screen->size().height()), expected);
  }
  const QRect available = screen->availableGeometry();

  ASSERT_TRUE(QTest::qWaitForWindowExposed(controls));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(mainWindow));
  // The frames, title bars included, lie on the screen, the main window left of the control window
  // where there is room for it, also at a landscape size that would make it wider than that room.
  // A window manager frames the windows some time after they are shown, and each is placed again then:
  // the control window with the production pages it holds by that time, the main window after it
  // (here by a size change each). The offscreen platform frames them at once, before those pages exist.
  delegate->pMyAdjustmetnControler->placeWindow(available);
  auto* sizes = controls->findChild<QComboBox*>("comboBoxImageSizes");
  ASSERT_NE(sizes, nullptr);
  for (const QString& size : {QString("4x6 200 Horz"), sizes->currentText()}) {
    SCOPED_TRACE(size.toStdString());
    const int index = sizes->findText(size);
    ASSERT_GE(index, 0);
    if (index != sizes->currentIndex()) {
      const QRect before = mainWindow->frameGeometry();
      sizes->setCurrentIndex(index);
      emit sizes->activated(index);
      ASSERT_TRUE(QTest::qWaitFor([&] { return mainWindow->frameGeometry() != before; }, 10000));
    }
    expectInside(controls->frameGeometry(), available, "the control window");
    expectInside(mainWindow->frameGeometry(), available, "the main window");
    // Side by side on the laptop screen, and wherever a third of the screen's width is left.
    if (!expected.isEmpty() || controls->frameGeometry().left() - available.left() >= available.width() / 3) {
      EXPECT_FALSE(mainWindow->frameGeometry().intersects(controls->frameGeometry()))
          << "the main window reaches x " << mainWindow->frameGeometry().right()
          << ", the control window starts at " << controls->frameGeometry().left();
    }
  }

  auto* pages = controls->findChild<QScrollArea*>("mainTabScrollArea");
  ASSERT_NE(pages, nullptr);
  const auto globalRect = [](const QWidget* widget) {
    return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
  };
  for (QAbstractButton* selector : controls->findChildren<QAbstractButton*>()) {
    if (selector->property("keyEquivalent").isNull() || !selector->objectName().startsWith("mainSelector"))
      continue;
    if (!selector->isEnabled()) continue;
    selector->click();
    QCoreApplication::processEvents();
    const std::string tab = selector->objectName().toStdString();
    for (QWidget* control : controls->findChildren<QWidget*>()) {
      if (!control->isVisible() ||
          !(qobject_cast<QAbstractButton*>(control) || qobject_cast<QComboBox*>(control)))
        continue;
      // A control on a scrolled page is reached by scrolling to it.
      // (By its whole rectangle: for an editable combo box ensureWidgetVisible shows only the cursor.)
      if (pages->isAncestorOf(control)) {
        const QPoint centre = control->mapTo(pages->widget(), control->rect().center());
        pages->ensureVisible(centre.x(), centre.y(), control->width() / 2 + 1, control->height() / 2 + 1);
      }
      const QRect shown = globalRect(control).intersected(
          globalRect(pages->isAncestorOf(control) ? pages->viewport() : controls));
      EXPECT_EQ(shown.size(), control->size())
          << tab << ": " << control->objectName().toStdString() << " is cut off";
      expectInside(globalRect(control), available, tab + ": " + control->objectName().toStdString());
    }
  }
}

// The event page, scrolled to its strip of new shots, shows with it what the operator needs for each
// guest: the Shot, address and name fields and the job buttons, with no scrolling between them.
TEST_F(ScreenFitTest, TheEventPageShowsTheNewShotsAndTheJobButtonsTogether) {
  const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(controls));
  controls->findChild<QAbstractButton*>("mainSelectorButtonBatch")->click();
  QCoreApplication::processEvents();
  auto* pages = controls->findChild<QScrollArea*>("mainTabScrollArea");
  ASSERT_NE(pages, nullptr);
  auto* first = controls->findChild<QWidget*>("labelEventShots");
  ASSERT_NE(first, nullptr);
  pages->verticalScrollBar()->setValue(first->mapTo(pages->widget(), QPoint(0, 0)).y());
  QCoreApplication::processEvents();
  const QRect viewport(pages->viewport()->mapToGlobal(QPoint(0, 0)), pages->viewport()->size());
  for (const char* name : {"labelEventShots", "eventForegroundStrip", "textFieledSearch", "buttonEventSearch",
                           "textFieledEventEmail", "textFieledEventUserName", "buttonAddText", "eventModeSave",
                           "eventModeSavePrint", "eventModeSaveEmail", "eventModeSendText"}) {
    auto* widget = controls->findChild<QWidget*>(name);
    ASSERT_NE(widget, nullptr) << name;
    const QRect at(widget->mapToGlobal(QPoint(0, 0)), widget->size());
    EXPECT_TRUE(viewport.contains(at)) << name << " at y " << at.y() << ", the page shows y " << viewport.top()
                                       << " to " << viewport.bottom();
    expectInside(at, available, name);
  }
}

// Every other window and panel, opened in turn: its frame and each of its buttons lie on the screen,
// whatever size its form gives it.
TEST_F(ScreenFitTest, EveryWindowOpensInsideTheScreenWithItsButtonsReachable) {
  const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
  std::vector<QPointer<QWidget>> windows;
  for (QWidget* window : QApplication::topLevelWidgets())
    if (!window->isVisible() && !qobject_cast<QMenu*>(window) && !window->objectName().isEmpty() &&
        window->windowType() != Qt::Popup && window->windowType() != Qt::ToolTip)
      windows.emplace_back(window);
  ASSERT_GT(windows.size(), 5u);
  for (const QPointer<QWidget>& window : windows) {
    if (!window) continue;
    const std::string name = window->objectName().toStdString();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window)) << name;
    QCoreApplication::processEvents();
    expectInside(window->frameGeometry(), available, name);
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>())
      if (button->isVisibleTo(window))
        expectInside(QRect(button->mapToGlobal(QPoint(0, 0)), button->size()), available,
                     name + ": " + button->objectName().toStdString());
    window->hide();
  }
}

}  // namespace
}  // namespace plovik
