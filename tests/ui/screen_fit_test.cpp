// Both windows of a launched application, on whatever screen the test runs with: the default offscreen
// screen, and a 1366 x 768 laptop screen in the run that sets PLOVIK_TEST_SCREEN (see CMakeLists.txt).
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTest>
#include <filesystem>

#include "platform/Paths.h"
#include "support/Files.h"
#include "support/TempHome.h"
#include "ui/PlovikAppDelegate.h"

namespace fs = std::filesystem;

namespace plovik {
namespace {

// Launches the application against a temporary home that holds the two XML files copied in SetUp,
// so they are in place before the test body creates the delegate.
struct ScreenFitTest : test::TempHomeTest {
  void SetUp() override {
    fs::create_directories(supportXmlDir());
    // Without copy options, copy_file throws if the target already exists, so each test needs a
    // support directory that doesn't hold these files yet.
    for (const char* name : {"ImageSize.xml", "Printer.xml"})
      fs::copy_file(test::sourceResourcesDir() / name, fs::path(supportXmlDir()) / name);
  }

  // Touching the screen's edge still counts as inside; a rect of zero width and height does not.
  static void expectInside(const QRect& rect, const QRect& screen, const std::string& what) {
    EXPECT_TRUE(screen.contains(rect)) << what << " at " << rect.x() << "," << rect.y() << " " << rect.width()
                                       << "x" << rect.height() << " leaves the screen " << screen.width()
                                       << "x" << screen.height();
  }
};

TEST_F(ScreenFitTest, EveryButtonOfEveryTabCanBeReachedOnTheScreen) {
  const QScreen* screen = QGuiApplication::primaryScreen();
  ASSERT_NE(screen, nullptr);
  const QString expected = qEnvironmentVariable("PLOVIK_TEST_SCREEN");
  // Stops a run meant for a given screen, such as "1366x768", from passing on another one.
  if (!expected.isEmpty()) {
    ASSERT_EQ(QString("%1x%2").arg(screen->size().width()).arg(screen->size().height()), expected);
  }
  const QRect available = screen->availableGeometry();

  PlovikAppDelegate delegate(std::chrono::milliseconds(2));
  delegate.applicationDidFinishLaunching();
  QWidget* controls = delegate.pMyAdjustmetnControler->window();
  QMainWindow* mainWindow = delegate.mainViewController;
  // Frame geometry can only be relied on once the window system has shown the windows, hence the
  // wait before measuring.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(controls));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(mainWindow));
  // The frames, title bars included, lie on the screen.
  expectInside(controls->frameGeometry(), available, "the control window");
  expectInside(mainWindow->frameGeometry(), available, "the main window");

  auto* pages = controls->findChild<QScrollArea*>("mainTabScrollArea");
  ASSERT_NE(pages, nullptr);
  const auto globalRect = [](const QWidget* widget) {
    return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
  };
  for (QAbstractButton* selector : controls->findChildren<QAbstractButton*>()) {
    if (selector->property("keyEquivalent").isNull() || !selector->objectName().startsWith("mainSelector"))
      continue;
    // click() does nothing on a disabled button, so the previous tab would be checked again under
    // this one's name.
    if (!selector->isEnabled()) continue;
    selector->click();
    // Lets pending layout and show events run, so that the visibility and positions read below
    // belong to the new tab.
    QCoreApplication::processEvents();
    const std::string tab = selector->objectName().toStdString();
    for (QWidget* control : controls->findChildren<QWidget*>()) {
      if (!control->isVisible() || !(qobject_cast<QAbstractButton*>(control) || qobject_cast<QComboBox*>(control)))
        continue;
      // A control on a scrolled page is reached by scrolling to it.
      if (pages->isAncestorOf(control)) pages->ensureWidgetVisible(control, 0, 0);
      // A control at y 590, 30 high, in a viewport ending at 600 keeps only 10 rows here and
      // fails. One larger than the viewport fails however it is scrolled.
      const QRect shown = globalRect(control).intersected(globalRect(pages->isAncestorOf(control) ? pages->viewport() : controls));
      EXPECT_EQ(shown.size(), control->size()) << tab << ": " << control->objectName().toStdString()
                                                << " is cut off";
      expectInside(globalRect(control), available, tab + ": " + control->objectName().toStdString());
    }
  }
}

}  // namespace
}  // namespace plovik
