#pragma once
// The application as it launches: the delegate with its worker, the control window and the main
// window built from their forms, in a temporary home holding the standard size and printer lists.
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QTest>
#include <chrono>
#include <filesystem>
#include <memory>

#include "platform/Paths.h"
#include "support/Files.h"
#include "support/TempHome.h"
#include "ui/PlovikAppDelegate.h"

namespace plovik::test {

struct AppDelegateTest : TempHomeTest {
  void SetUp() override { installStandardLists(); }

  static bool idle(const SystemInfo& si) { return si.iCurrentThreadCount.load() > si.iNewThreadCount.load(); }
};

struct LaunchedTest : AppDelegateTest {
  void SetUp() override {
    AppDelegateTest::SetUp();
    beforeLaunch();
    if (HasFatalFailure()) return;
    delegate = std::make_unique<PlovikAppDelegate>(std::chrono::milliseconds(2));
    delegate->applicationDidFinishLaunching();
    controls = delegate->pMyAdjustmetnControler->window();
    mainWindow = delegate->mainViewController;
    // The launch's pass has ended and its unlocking of the Save controls has arrived.
    const SystemInfo& si = *delegate->pMySystemInfo;
    ASSERT_TRUE(QTest::qWaitFor([&] { return idle(si); }, 120000));
    QCoreApplication::processEvents();
  }
  void TearDown() override { delegate.reset(); }
  // Files the application reads as it launches are written here.
  virtual void beforeLaunch() {}

  QAction* menuAction(const char* name) const { return mainWindow->menuBar()->findChild<QAction*>(name); }

  std::unique_ptr<PlovikAppDelegate> delegate;
  QWidget* controls = nullptr;
  QMainWindow* mainWindow = nullptr;
};

}  // namespace plovik::test
