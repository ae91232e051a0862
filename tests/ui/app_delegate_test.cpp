#include <gtest/gtest.h>

#include <QAction>
#include <QMenuBar>
#include <QTest>
#include <filesystem>

#include "platform/Paths.h"
#include "support/Files.h"
#include "support/TempHome.h"
#include "ui/PlovikAppDelegate.h"

namespace fs = std::filesystem;

namespace plovik {
namespace {

struct AppDelegateTest : test::TempHomeTest {
  void SetUp() override {
    fs::create_directories(supportXmlDir());
    for (const char* name : {"ImageSize.xml", "Printer.xml"})
      fs::copy_file(test::sourceResourcesDir() / name, fs::path(supportXmlDir()) / name);
  }

  static bool idle(const SystemInfo& si) { return si.iCurrentThreadCount.load() > si.iNewThreadCount.load(); }
};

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

}  // namespace
}  // namespace plovik
