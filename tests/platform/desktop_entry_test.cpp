#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/DesktopEntry.h"
#include "platform/Paths.h"
#include "support/TempHome.h"

namespace fs = std::filesystem;

namespace plovik {
namespace {

struct DesktopEntryTest : test::TempHomeTest {};

std::string readAll(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST_F(DesktopEntryTest, WrittenOnceIntoTheUsersApplicationsFolder) {
  EXPECT_FALSE(applicationExistsInDock());
  EXPECT_TRUE(addApplicationToDock("/opt/Plovik Studio/plovik", "/opt/icon.png"));
  const fs::path entry = fs::path(userApplicationsDir()) / "plovik.desktop";
  ASSERT_TRUE(fs::exists(entry));
  const std::string first = readAll(entry);
  EXPECT_NE(first.find("Exec=\"/opt/Plovik Studio/plovik\" %F\n"), std::string::npos);
  EXPECT_TRUE(applicationExistsInDock());

  std::ofstream(entry, std::ios::app) << "X-Edited=yes\n";
  EXPECT_TRUE(addApplicationToDock("/elsewhere/plovik", "/opt/icon.png"));
  EXPECT_NE(readAll(entry).find("X-Edited=yes"), std::string::npos);
}

TEST_F(DesktopEntryTest, AnyEntryLaunchingPlovikInAnyCaseCounts) {
  fs::create_directories(userApplicationsDir());
  std::ofstream(fs::path(userApplicationsDir()) / "other.desktop") << "[Desktop Entry]\nExec=/usr/bin/gimp\n";
  EXPECT_FALSE(applicationExistsInDock());
  std::ofstream(fs::path(userApplicationsDir()) / "mine.desktop")
      << "[Desktop Entry]\nExec=/Apps/PLOVIK/run\n";
  EXPECT_TRUE(applicationExistsInDock());
}

TEST(DesktopExecValue, QuotesReservedCharacters) {
  const struct {
    const char* path;
    const char* exec;
  } cases[] = {
      {"/usr/bin/plovik", R"("/usr/bin/plovik" %F)"}, {"/a b/plovik", R"("/a b/plovik" %F)"},
      {"/a$b/pl\"ovik", R"("/a\\$b/pl\\"ovik" %F)"},  {"/100%/plovik", R"("/100%%/plovik" %F)"},
      {"/a\\b/plovik", R"("/a\\\\b/plovik" %F)"},
  };
  for (const auto& c : cases) EXPECT_EQ(desktopExecValue(c.path), c.exec) << c.path;
}

}  // namespace
}  // namespace plovik
