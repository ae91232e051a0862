/*
 * Checks where the program's folders lie as environment variables are taken away one by one, and
 * how a leading tilde expands. Expected paths are built from the fixture's temporary folders, so
 * they do not depend on the account running the tests.
 */
#include "platform/Paths.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "support/TempHome.h"

namespace plovik {
namespace {

using test::TempHomeTest;

struct PathsTest : TempHomeTest {};

TEST_F(PathsTest, SupportFolderFollowsItsVariableThenXdgThenHome) {
  EXPECT_EQ(supportDir(), temp_.supportDir().string());
  EXPECT_EQ(supportXmlDir(), temp_.supportDir().string() + "/PLVXML");
  EXPECT_EQ(tempFilesDir(), temp_.supportDir().string() + "/TempFiles");

  // The order of removal matters: while this variable is set it hides the XDG one, and removing
  // that first would change nothing in supportDir.
  unsetenv("PLOVIK_SUPPORT_DIR");
  EXPECT_EQ(supportDir(), temp_.dataHome().string() + "/Plovik");

  unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(supportDir(), temp_.home().string() + "/.local/share/Plovik");
  EXPECT_EQ(userApplicationsDir(), temp_.home().string() + "/.local/share/applications");
}

TEST_F(PathsTest, HomeResourcesLiveInThePicturesFolder) {
  EXPECT_EQ(homeResourceDir(), temp_.home().string() + "/Pictures/Plovik");
}

TEST_F(PathsTest, TildeExpandsOnlyAtTheStart) {
  const std::string home = temp_.home().string();
  EXPECT_EQ(expandTilde("~"), home);
  EXPECT_EQ(expandTilde("~/Pictures/a.jpg"), home + "/Pictures/a.jpg");
  EXPECT_EQ(expandTilde("/data/~/a.jpg"), "/data/~/a.jpg");
  // A tilde expands when it stands alone or before a slash; a name right after it leaves the path
  // unchanged.
  EXPECT_EQ(expandTilde("~other/a.jpg"), "~other/a.jpg");
  EXPECT_EQ(expandTilde(""), "");
}

}  // namespace
}  // namespace plovik
