/*
 * Checks the order in which findResourcesDir tries its places: the environment variable, the
 * folder beside the program, then the source tree. Each case creates just the folders it asks for,
 * so the answer shows which place won.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "platform/ResourcesDir.h"
#include "support/Files.h"
#include "support/TempHome.h"

namespace fs = std::filesystem;

namespace plovik {
namespace {

// The variable belongs to the whole process, so its value is saved before a test changes it and
// put back afterwards. An empty optional means it was unset, which is not the same as set to an
// empty text.
struct ResourcesDirTest : test::TempHomeTest {
  ResourcesDirTest() {
    if (const char* value = std::getenv("PLOVIK_RESOURCES_DIR")) saved_ = value;
    unsetenv("PLOVIK_RESOURCES_DIR");
  }
  ~ResourcesDirTest() override {
    if (saved_)
      setenv("PLOVIK_RESOURCES_DIR", saved_->c_str(), 1);
    else
      unsetenv("PLOVIK_RESOURCES_DIR");
  }
  std::optional<std::string> saved_;
};

TEST_F(ResourcesDirTest, EnvironmentThenBesideTheProgramThenTheSourceTree) {
  const fs::path fromEnvironment = temp_.root() / "env-resources";
  const fs::path besideProgram = temp_.root() / "install/resources";
  const std::string program = (temp_.root() / "install/bin/plovik").string();
  const fs::path sourceTree = test::sourceResourcesDir().lexically_normal();
  const struct {
    const char* name;
    bool setEnvironment, makeEnvironment, makeBesideProgram;
    fs::path expected;
  } cases[] = {
      {"environment", true, true, true, fromEnvironment},
      {"environment names a missing folder", true, false, true, besideProgram},
      {"beside the program", false, false, true, besideProgram},
      {"source tree", false, false, false, sourceTree},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Folders of the previous case must go first, or the source tree case would still find the
    // install/resources made just before it.
    fs::remove_all(fromEnvironment);
    fs::remove_all(besideProgram);
    if (c.makeEnvironment) fs::create_directories(fromEnvironment);
    if (c.makeBesideProgram) fs::create_directories(besideProgram);
    if (c.setEnvironment)
      setenv("PLOVIK_RESOURCES_DIR", fromEnvironment.c_str(), 1);
    else
      unsetenv("PLOVIK_RESOURCES_DIR");
    EXPECT_EQ(fs::path(findResourcesDir(program)), c.expected);
  }
  // The expected source folder comes from a helper, so a file that belongs there confirms that it
  // is the real one.
  EXPECT_TRUE(fs::exists(sourceTree / "ImageSize.xml"));
}

}  // namespace
}  // namespace plovik
