/*
 * Plants different things at a lock file's name and checks which of them SharedFileLock::open
 * accepts. A free name and a regular file open and can be locked for writing; the others must be
 * refused with a reason that names the path. The checks after the loop look at where the links
 * led.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>

#include "platform/SharedFileLock.h"
#include "support/Files.h"
#include "support/TempHome.h"

namespace fs = std::filesystem;

namespace plovik {
namespace {

// A lock file lies in a folder others write: whatever stands at its name is never followed, created
// elsewhere or waited on.
TEST(SharedFileLockTest, OnlyARegularFileAtTheNameIsOpenedAsALockFile) {
  test::TempHome temp;
  const fs::path folder = temp.root() / "hot folder", secret = temp.root() / "private" / "secret.txt";
  fs::create_directories(folder);
  test::writeFileBytes(secret, "private bytes");
  // The link to nothing is a case of its own because an ordinary creating open follows such a link
  // and makes a file at its far end.
  const struct {
    const char* what;
    std::function<void(const fs::path&)> plant;
    bool opens;
  } cases[] = {
      {"nothing", [](const fs::path&) {}, true},
      {"a lock file", [](const fs::path& p) { test::writeFileBytes(p, ""); }, true},
      {"a link to a private file", [&](const fs::path& p) { fs::create_symlink(secret, p); }, false},
      {"a link to nothing", [&](const fs::path& p) { fs::create_symlink(temp.root() / "planted", p); },
       false},
      {"a named pipe", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, false},
      {"a folder", [](const fs::path& p) { fs::create_directory(p); }, false},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path path = folder / ("History" + std::to_string(++n) + ".dat.lock");
    c.plant(path);
    std::string why;
    std::optional<SharedFileLock> lock = SharedFileLock::open(path.string(), why);
    EXPECT_EQ(lock.has_value(), c.opens) << why;
    if (lock) {
      EXPECT_TRUE(lock->lockWrite());
      // symlink_status looks at the name itself, so a link to a regular file would not pass. For
      // the case with nothing planted, this also shows that opening created the file.
      EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(path)));
    } else {
      EXPECT_NE(why.find(path.string()), std::string::npos) << why;
    }
  }
  EXPECT_EQ(test::readFileBytes(secret), "private bytes");
  // Had the dangling link been followed, its target would now exist.
  EXPECT_FALSE(fs::exists(fs::symlink_status(temp.root() / "planted")));
}

}  // namespace
}  // namespace plovik
