// The control window's controls stay where the user aims: a notice or status line appearing, changing
// or hiding moves no control and shows its text whole; an alert leaves the focus and the page where
// they were; each page keeps its scroll position. Run on the default screen and again on 1920 x 1080
// and 1366 x 768 screens (see CMakeLists.txt).
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QTest>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/Alerts.h"
#include "support/PumpEvents.h"
#include "support/TestImages.h"
#include "ui/LaunchedFixture.h"
#include "ui/MessageBoxAlerts.h"
#include "ui/print/BatchPrintPage.h"
#include "ui/production/BatchPage.h"
#include "ui/production/EventPage.h"
#include "ui/production/ProFeaturesController.h"

namespace fs = std::filesystem;

namespace plovik {
namespace {

using test::LaunchedTest;

// Where each control of the window is, in the window's coordinates.
using Places = std::map<std::string, QRect>;

struct ControlsInPlaceTest : LaunchedTest {
  void SetUp() override {
    LaunchedTest::SetUp();
    if (HasFatalFailure()) return;
    // Placed on the screen as the window manager's framing places it (see ScreenFitTest).
    delegate->pMyAdjustmetnControler->placeWindow(QGuiApplication::primaryScreen()->availableGeometry());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(controls));
    settle();
  }

  template <class T = QWidget>
  T* find(const char* name) const {
    T* widget = controls->findChild<T*>(name);
    EXPECT_NE(widget, nullptr) << name;
    return widget;
  }
  QScrollArea* pages() const { return find<QScrollArea>("mainTabScrollArea"); }
  // Layouts done, the scroll bars shown or hidden after them, and posted status texts shown.
  static void settle() {
    for (int round = 0; round < 3; ++round) {
      QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
      QCoreApplication::processEvents();
    }
  }
  void selectTab(const char* selector) {
    find<QAbstractButton>(selector)->click();
    settle();
  }
  // Every control of the window, as it lies now.
  Places places() const {
    Places at;
    for (QWidget* control : controls->findChildren<QWidget*>()) {
      if (control->objectName().isEmpty() || !control->isVisible() || control->window() != controls) continue;
      if (qobject_cast<QAbstractButton*>(control) || qobject_cast<QComboBox*>(control) ||
          qobject_cast<QLineEdit*>(control) || qobject_cast<QSlider*>(control))
        at[control->objectName().toStdString()] =
            QRect(control->mapTo(controls, QPoint(0, 0)), control->size());
    }
    return at;
  }
  static void expectSamePlaces(const Places& before, const Places& now, const std::string& when) {
    EXPECT_EQ(before.size(), now.size()) << when;
    for (const auto& [name, rect] : before) {
      const auto it = now.find(name);
      if (it == now.end()) continue;
      EXPECT_EQ(it->second, rect) << when << ": " << name << " moved from " << rect.x() << "," << rect.y()
                                  << " " << rect.width() << "x" << rect.height() << " to " << it->second.x()
                                  << "," << it->second.y() << " " << it->second.width() << "x"
                                  << it->second.height();
    }
  }
  // The label shows its text whole: inside the window (and the page it is on), with room for every line.
  void expectWhole(const QLabel* label, const std::string& when) const {
    if (label->isHidden() || label->text().isEmpty()) return;
    const QRect contents =
        label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(), -label->margin());
    const int flags = int(label->alignment()) | (label->wordWrap() ? int(Qt::TextWordWrap) : 0);
    const QRect needed = QFontMetrics(label->font()).boundingRect(contents, flags, label->text());
    EXPECT_TRUE(contents.contains(needed))
        << when << ": \"" << label->text().toStdString() << "\" needs " << needed.width() << "x"
        << needed.height() << ", " << label->objectName().toStdString() << " shows " << contents.width()
        << "x" << contents.height();
    // On a page, as wide as the page shows and inside the page, which scrolls to it.
    const QRect shown(label->mapTo(controls, QPoint(0, 0)), label->size());
    QRect room = controls->rect();
    if (pages()->isAncestorOf(label)) {
      const QRect across(pages()->viewport()->mapTo(controls, QPoint(0, 0)), pages()->viewport()->size());
      const QRect down(pages()->widget()->mapTo(controls, QPoint(0, 0)), pages()->widget()->size());
      room = QRect(QPoint(across.left(), down.top()), QPoint(across.right(), down.bottom()));
    }
    EXPECT_TRUE(room.contains(shown)) << when << ": " << label->objectName().toStdString() << " is cut off";
  }
  // Clicks at a place of the window, where the window system would deliver it.
  void clickAt(const QPoint& place) const {
    QTest::mouseClick(controls->windowHandle(), Qt::LeftButton, Qt::KeyboardModifiers(), place);
  }
  QPoint centreOf(const char* name) const {
    QWidget* widget = find(name);
    return widget->mapTo(controls, widget->rect().center());
  }
};

// Freeze, then Clear at once at the place Clear had: the click reaches Clear, however the notice
// changed meanwhile, and no control moved through the notice's three states.
TEST_F(ControlsInPlaceTest, FreezeAndClearStayUnderThePointerThroughEveryNoticeState) {
  SystemInfo& si = *delegate->pMySystemInfo;
  auto* notice = find<QLabel>("textFreeze");
  const Places before = places();
  const QPoint freeze = centreOf("mainButtonFreeze"), clear = centreOf("mainButtonFreezeClear");

  // Freeze and Clear in quick succession: the last intent wins.
  clickAt(freeze);
  ASSERT_EQ(notice->text(), "Background Freezes When This Pass Ends");
  settle();
  expectSamePlaces(before, places(), "a freeze waiting for the pass");
  expectWhole(notice, "a freeze waiting for the pass");
  clickAt(clear);
  ASSERT_EQ(si.freezeState(), SystemInfo::FreezeState::None) << "the click after Freeze did not reach Clear";
  settle();
  expectSamePlaces(before, places(), "the freeze cleared before it was served");

  // Frozen, then cleared.
  clickAt(freeze);
  ASSERT_TRUE(test::pumpUntil([&] { return notice->text() == "Background Frozen"; }, 120000));
  settle();
  expectSamePlaces(before, places(), "the background frozen");
  expectWhole(notice, "the background frozen");
  clickAt(clear);
  EXPECT_EQ(si.freezeState(), SystemInfo::FreezeState::None)
      << "the click on the frozen notice did not reach Clear";
  settle();
  expectSamePlaces(before, places(), "the freeze cleared");
}

// A status line of each page, through what sets it while work runs: its longest texts move no control
// of the window and are shown whole.
TEST_F(ControlsInPlaceTest, StatusLinesMoveNoControlAndShowTheirTextWhole) {
  ProFeaturesController& pro = *delegate->proFeaturesController;
  auto* batch = controls->findChild<BatchPage*>();
  auto* event = controls->findChild<EventPage*>();
  auto* batchPrint = controls->findChild<BatchPrintPage*>();
  ASSERT_TRUE(batch && event && batchPrint);
  struct Case {
    std::string what;
    std::function<void()> show;
    std::vector<const char*> lines;
    std::vector<std::function<void()>> states;
  };
  const std::string record = (temp_.root() / "out" / "Failed Deliveries.txt").string();
  const std::vector<Case> cases{
      {"batch counts",
       [&] { selectTab("mainSelectorButtonBatch"); },
       {"textBatchFileCount", "textBatchProcessedCount", "textBatchSkippedCount"},
       {[&] { batch->showSkippedResults(12345); }, [&] { batch->showBatchCounts(1234567, 1234567); },
        [&] { batch->showSkippedResults(0); }, [&] { batch->showBatchCounts(0, 0); }}},
      {"event shot status and deliveries",
       [&] { selectTab("mainSelectorButtonBatch"); },
       {"textEventShotStatus", "textEventDeliveries", "textPLVCount", "textImageCount"},
       {[&] {
          find<QLineEdit>("textFieledSearch")->setText("IMG_20240518_154312.JPG");
          event->eventModeSave();
        },
        [&] {
          event->showDeliveries({1234, 0, record});
        },
        [&] {
          event->showDeliveries({1234, 567, record});
        },
        [&] {
          event->showDeliveries(
              {1234, 567, record, 3, "IMG_20240518_154312.JPG, 550 5.1.1 mailbox unknown: the disk is full"});
        },
        [&] { event->showEventCounts(123456, 123456); },
        [&] {
          find<QLineEdit>("textFieledSearch")->clear();
          event->eventModeSave();
        }}},
      {"batch print counts",
       [&] { selectTab("mainSelectorButtonBatch"); },
       {"textBatchPrintFileCount", "textBatchPrintProcessedCount", "textBatchPrintStatus"},
       {[&] { batchPrint->showBatchPrintStatus(1234567, 1234567, "Batch Print Stopped"); },
        [&] { batchPrint->showBatchPrintStatus(0, 0, "Batch Print Stopped"); }}},
      {"shadow kind",
       [&] {
         selectTab("mainSelectorButtonEffects");
         find<QAbstractButton>("proEffectsSegmentedControlSegment3")->click();
       },
       {"textShadowType"},
       {[&] { find<QAbstractButton>("buttonShadowWall")->click(); },
        [&] { find<QAbstractButton>("buttonShadowFloorAndWall")->click(); },
        [&] { find<QAbstractButton>("buttonShadowRemove")->click(); }}},
      {"green guard notice",
       [&] {
         selectTab("mainSelectorButtonEffects");
         find<QAbstractButton>("proEffectsSegmentedControlSegment2")->click();
       },
       {"textGreenGuardStatus"},
       {[&] { pro.setGreenGuardStatusVisible(true); }, [&] { pro.setGreenGuardStatusVisible(false); }}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.show();
    settle();
    const Places before = places();
    for (std::size_t state = 0; state < c.states.size(); ++state) {
      c.states[state]();
      settle();
      const std::string when = c.what + ", state " + std::to_string(state);
      expectSamePlaces(before, places(), when);
      for (const char* line : c.lines) expectWhole(find<QLabel>(line), when);
    }
  }
}

// The pre-start alert of a batch whose one result would replace a file of the user's, while the batch
// ends by itself: the page where Start was clicked stays put, and the focus goes back to Start.
TEST_F(ControlsInPlaceTest, ThePreStartAlertLeavesTheBatchPageAndItsFocusWhereTheyWere) {
  // The application's alert boxes, installed for the test alone.
  MessageBoxAlerts boxes;
  const std::unique_ptr<MessageBoxAlerts, void (*)(MessageBoxAlerts*)> installed(
      (setAlerts(&boxes), &boxes), [](MessageBoxAlerts*) { setAlerts(nullptr); });
  const fs::path output = temp_.root() / "out", shots = temp_.root() / "shots",
                 scenes = temp_.root() / "scenes";
  for (const fs::path& folder : {output, shots, scenes}) fs::create_directories(folder);
  ASSERT_TRUE(testimages::portrait(60, 40, 7).image.save(QString::fromStdString((shots / "a.jpg").string())));
  ASSERT_TRUE(testimages::scene(60, 40, 8).save(QString::fromStdString((scenes / "b.jpg").string())));
  // A photo of the user's at the name of the batch's one result.
  ASSERT_TRUE(testimages::scene(30, 20, 9).save(QString::fromStdString((output / "ab.jpg").string())));
  auto* page = controls->findChild<BatchPage*>();
  ASSERT_NE(page, nullptr);
  page->setFolderChooser([&](const QString& title, const std::string&) {
    return (title.startsWith("Foreground")   ? shots
            : title.startsWith("Background") ? scenes
                                             : output)
        .string();
  });
  selectTab("mainSelectorButtonBatch");
  for (const char* choose : {"buttonChooseBatchForegroundFolder", "buttonChooseBatchBackgroundFolder",
                             "buttonChooseBatchOutputFolder"})
    find<QAbstractButton>(choose)->click();
  auto* watch = find<QAbstractButton>("buttonBatchWatchState");
  if (watch->isChecked()) watch->click();
  // A short window, so that the tab scrolls.
  controls->setFixedHeight(300);
  settle();
  controls->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(controls));
  auto* start = find<QPushButton>("buttonBatchStart");
  pages()->ensureWidgetVisible(start);
  settle();
  const int scrolled = pages()->verticalScrollBar()->value();
  ASSERT_GT(scrolled, 0) << "the tab does not scroll";

  QTest::mouseClick(start, Qt::LeftButton);
  QMessageBox* box = nullptr;
  ASSERT_TRUE(
      test::pumpUntil([&] { return (box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())); }));
  EXPECT_EQ(box->text(), "The batch would write over its own files");
  ASSERT_TRUE(test::pumpUntil([&] { return start->isEnabled(); }, 120000)) << "the batch did not end";
  settle();
  box->defaultButton()->click();
  ASSERT_TRUE(test::pumpUntil([&] { return QApplication::activeModalWidget() == nullptr; }));
  settle();

  EXPECT_EQ(pages()->verticalScrollBar()->value(), scrolled);
  EXPECT_EQ(QApplication::activeWindow(), controls);
  QWidget* focus = QApplication::focusWidget();
  EXPECT_EQ(focus, start) << "the focus is on " << (focus ? focus->objectName().toStdString() : "nothing");
}

// Each tab shows again where it was left, and a page of the effects tab where it was left there.
TEST_F(ControlsInPlaceTest, EachPageKeepsItsScrollPositionAcrossTabSwitches) {
  controls->setFixedHeight(300);
  settle();
  QScrollBar* scroll = pages()->verticalScrollBar();
  const auto scrollTo = [&](int share) {
    EXPECT_GT(scroll->maximum(), 0) << "the page does not scroll";
    scroll->setValue(scroll->maximum() * share / 4);
    settle();
    return scroll->value();
  };
  selectTab("mainSelectorButtonBatch");
  const int batch = scrollTo(3);
  selectTab("mainSelectorButtonEffects");
  find<QAbstractButton>("proEffectsSegmentedControlSegment3")->click();
  settle();
  const int shadow = scrollTo(2);
  find<QAbstractButton>("proEffectsSegmentedControlSegment0")->click();
  settle();
  EXPECT_EQ(scroll->value(), 0) << "the labels page, shown for the first time, shows from its top";
  selectTab("mainSelectorButtonUtil");
  selectTab("mainSelectorButtonBatch");
  EXPECT_EQ(scroll->value(), batch) << "the batch tab";
  selectTab("mainSelectorButtonEffects");
  find<QAbstractButton>("proEffectsSegmentedControlSegment3")->click();
  settle();
  EXPECT_EQ(scroll->value(), shadow) << "the shadow page";
}

}  // namespace
}  // namespace plovik
