/*
 * Checks that constructing a SystemInfo writes the program's desktop entry, leaves a correct one
 * alone and replaces one that points elsewhere. The test seeds the first start, builds three
 * instances in turn and compares the entry's text after each.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <filesystem>
#include <memory>

#include "model/settings/FirstStart.h"
#include "model/composition/SystemInfo.h"
#include "platform/DesktopEntry.h"
#include "platform/Paths.h"
#include "support/BundledResources.h"
#include "support/Files.h"
#include "support/TempHome.h"

namespace fs = std::filesystem;

namespace plovik {
namespace {

struct SystemInfoDesktopEntryTest : test::TempHomeTest {};

int desktopEntries() {
  int count = 0;
  // The folder has to exist, because directory_iterator throws otherwise; it is therefore called
  // only after the first instance has made it.
  for (const auto& entry : fs::directory_iterator(userApplicationsDir()))
    count += entry.path().extension() == ".desktop";
  return count;
}

TEST_F(SystemInfoDesktopEntryTest, WrittenOnceForTheRunningProgramWithTheSeededIcon) {
  seedFirstStart(test::writeBundledResources(temp_.root() / "bundled").string());
  // Seeding must not create the folder itself, so the entry found below can only come from the
  // constructor.
  ASSERT_FALSE(fs::exists(userApplicationsDir()));

  auto first = std::make_unique<SystemInfo>();
  const fs::path entry = fs::path(userApplicationsDir()) / "plovik.desktop";
  ASSERT_TRUE(fs::exists(entry));
  EXPECT_TRUE(first->applicationExistsInDock());
  const std::string text = test::readFileBytes(entry);
  const std::string program = QCoreApplication::applicationFilePath().toStdString();
  EXPECT_NE(text.find("Exec=" + desktopExecValue(program) + "\n"), std::string::npos) << text;
  const std::string icon = labelIconsDir() + "/plovik.png";
  EXPECT_NE(text.find("Icon=" + icon + "\n"), std::string::npos) << text;
  EXPECT_TRUE(fs::is_regular_file(icon));

  auto second = std::make_unique<SystemInfo>();
  // Counting the entries catches a second one written under another name, which comparing the text
  // would miss.
  EXPECT_EQ(desktopEntries(), 1);
  EXPECT_EQ(test::readFileBytes(entry), text);

  // An entry written by the program at an earlier location is brought to where it runs now.
  test::writeFileBytes(entry, "[Desktop Entry]\nType=Application\nExec=\"/old/place/plovik\" %F\n");
  auto moved = std::make_unique<SystemInfo>();
  EXPECT_EQ(test::readFileBytes(entry), text);
}

}  // namespace
}  // namespace plovik
