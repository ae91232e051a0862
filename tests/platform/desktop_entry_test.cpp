/*
 * Checks how a desktop entry for the program is written, recognised and rewritten through
 * addApplicationToDock and applicationExistsInDock. Those tests work on real files in the folder
 * userApplicationsDir names, under the fixture's temporary folders. The last test touches no files
 * and compares the quoting of desktopExecValue with a table of paths.
 */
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

TEST_F(DesktopEntryTest, WrittenOnceAndRewrittenWhenTheProgramMoves) {
  const std::string program = "/opt/Plovik Studio/plovik";
  EXPECT_FALSE(applicationExistsInDock(program));
  EXPECT_TRUE(addApplicationToDock(program, "/opt/icon.png"));
  const fs::path entry = fs::path(userApplicationsDir()) / "plovik.desktop";
  ASSERT_TRUE(fs::exists(entry));
  EXPECT_NE(readAll(entry).find("Exec=\"/opt/Plovik Studio/plovik\" %F\n"), std::string::npos);
  EXPECT_TRUE(applicationExistsInDock(program));

  // The same program leaves the entry as it is.
  std::ofstream(entry, std::ios::app) << "X-Edited=yes\n";
  // The appended line is a marker: a rewrite would drop it, so finding it afterwards shows that
  // this second call left the file alone.
  EXPECT_TRUE(addApplicationToDock(program, "/opt/icon.png"));
  EXPECT_NE(readAll(entry).find("X-Edited=yes"), std::string::npos);

  // A moved program: the entry follows it.
  EXPECT_FALSE(applicationExistsInDock("/elsewhere/plovik"));
  EXPECT_TRUE(addApplicationToDock("/elsewhere/plovik", "/opt/icon.png"));
  const std::string moved = readAll(entry);
  EXPECT_NE(moved.find("Exec=\"/elsewhere/plovik\" %F\n"), std::string::npos) << moved;
  // An entry that kept the old Exec line beside the new one would pass the check above, so the old
  // path must be gone too.
  EXPECT_EQ(moved.find("/opt/Plovik Studio"), std::string::npos) << moved;
  EXPECT_TRUE(applicationExistsInDock("/elsewhere/plovik"));
}

TEST_F(DesktopEntryTest, AnEntryOfTheUsersLaunchingPlovikInAnyCaseCounts) {
  fs::create_directories(userApplicationsDir());
  std::ofstream(fs::path(userApplicationsDir()) / "other.desktop") << "[Desktop Entry]\nExec=/usr/bin/gimp\n";
  EXPECT_FALSE(applicationExistsInDock("/usr/bin/plovik"));
  std::ofstream(fs::path(userApplicationsDir()) / "mine.desktop")
      << "[Desktop Entry]\nExec=/Apps/PLOVIK/run\n";
  // The match needs neither the exact path nor the case: PLOVIK is a folder name here and the
  // program asked about lies elsewhere.
  EXPECT_TRUE(applicationExistsInDock("/usr/bin/plovik"));
  EXPECT_FALSE(fs::exists(fs::path(userApplicationsDir()) / "plovik.desktop"));
}

TEST(DesktopExecValue, QuotesReservedCharacters) {
  // Two layers of escaping add up. Quoting puts a backslash before a dollar sign, a quote or a
  // backslash, and the entry file then doubles each backslash: a$b becomes a\$b and then a\\$b,
  // and a single backslash ends as four. A percent sign is doubled because a single one starts a
  // field code such as %F.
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
