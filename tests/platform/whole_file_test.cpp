#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "platform/OwnFolder.h"
#include "platform/WholeFile.h"
#include "support/Files.h"
#include "support/TempHome.h"

namespace fs = std::filesystem;

namespace plovik {
namespace {

using test::readFileBytes;
using test::writeFileBytes;

struct WholeFileTest : test::TempHomeTest {
  fs::path folder = temp_.root() / "out";
  fs::path outside = temp_.root() / "outside";
  void SetUp() override {
    fs::create_directories(folder);
    fs::create_directories(outside);
  }
};

mode_t permissionsOf(const fs::path& path) {
  struct stat info {};
  EXPECT_EQ(::lstat(path.c_str(), &info), 0);
  return info.st_mode & 07777;
}

// A process id that certainly ran once and no longer does.
pid_t finishedProcess() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  int status = 0;
  ::waitpid(child, &status, 0);
  return child;
}

TEST_F(WholeFileTest, WhateverStandsAtTheNameIsReplacedByTheNewFileAndNothingElseIsWritten) {
  const fs::path victim = outside / "victim.jpg";
  const struct {
    const char* before;
    std::function<void(const fs::path&)> plant;
  } cases[] = {
      {"nothing", [](const fs::path&) {}},
      {"an older file", [](const fs::path& target) { writeFileBytes(target, "old"); }},
      {"a link to a file elsewhere", [&](const fs::path& target) { fs::create_symlink(victim, target); }},
      {"a dangling link", [&](const fs::path& target) { fs::create_symlink(outside / "none.jpg", target); }},
  };
  int number = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.before);
    writeFileBytes(victim, "precious");
    const fs::path target = folder / ("file" + std::to_string(++number) + ".jpg");
    c.plant(target);
    ASSERT_TRUE(writeWholeFile(target.string(), "new bytes"));
    EXPECT_FALSE(fs::is_symlink(target));
    EXPECT_EQ(readFileBytes(target), "new bytes");
    EXPECT_EQ(readFileBytes(victim), "precious");
    EXPECT_FALSE(fs::exists(outside / "none.jpg"));
  }
  // No temporary file stays behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), number);
}

TEST_F(WholeFileTest, AReplacedFileKeepsItsPermissionsNeverWiderThanAsked) {
  const mode_t mask = ::umask(022);
  const struct {
    mode_t existing;  // 0: no file before
    mode_t asked;
    mode_t expected;
  } cases[] = {
      {0, 0666, 0644}, {0600, 0666, 0600}, {0664, 0666, 0664}, {0644, 0600, 0600}, {0755, 0666, 0644},
  };
  int number = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(number));
    const fs::path target = folder / ("project" + std::to_string(++number) + ".plv");
    if (c.existing != 0) {
      writeFileBytes(target, "old");
      ::chmod(target.c_str(), c.existing);
    }
    ASSERT_TRUE(writeWholeFile(target.string(), "new", c.asked));
    EXPECT_EQ(permissionsOf(target), c.expected);
  }
  ::umask(mask);
}

TEST_F(WholeFileTest, ASaveRemovesOnlyTheLeftoversOfItsOwnFileWhoseProcessIsGone) {
  const fs::path target = folder / "IMG_1.jpg";
  const std::string dead = std::to_string(finishedProcess());
  const std::string live = std::to_string(::getppid());
  const std::string own = std::to_string(::getpid());
  const struct {
    std::string name;
    bool removed;
  } leftovers[] = {
      {"IMG_1.jpgtmp." + dead + ".3", true},   {"IMG_1.jpgtmp." + dead + ".17", true},
      {"IMG_1.jpgtmp." + live + ".4", false},  {"IMG_1.jpgtmp." + own + ".5", false},
      {"IMG_2.jpgtmp." + dead + ".1", false},  {"IMG_1.jpgtmp." + dead, false},
      {"IMG_1.jpgtmp.x" + dead + ".1", false}, {"XIMG_1.jpgtmp." + dead + ".1", false},
  };
  for (const auto& leftover : leftovers) writeFileBytes(folder / leftover.name, "half");
  fs::create_symlink(outside, folder / ("IMG_1.jpgtmp." + dead + ".9"));

  ASSERT_TRUE(writeWholeFile(target.string(), "whole"));
  for (const auto& leftover : leftovers)
    EXPECT_EQ(fs::exists(folder / leftover.name), !leftover.removed) << leftover.name;
  EXPECT_FALSE(fs::exists(fs::symlink_status(folder / ("IMG_1.jpgtmp." + dead + ".9"))));
  EXPECT_TRUE(fs::is_directory(outside));
}

TEST_F(WholeFileTest, AFolderLosesTheLeftoversOfEveryFileWhoseProcessIsGoneAndNothingElse) {
  const std::string dead = std::to_string(finishedProcess());
  const std::string live = std::to_string(::getppid());
  const struct {
    std::string name;
    bool removed;
  } entries[] = {
      {"guest01.jpgtmp." + dead + ".3", true},
      {"Thumbs.plvtmp." + dead + ".0", true},
      {"a tmp.file.jpgtmp." + dead + ".12", true},
      {"guest02.jpgtmp." + live + ".1", false},
      {"tmp." + dead + ".1", false},
      {"guest03.jpgtmp." + dead, false},
      {"guest04.jpgtmp." + dead + ".1.jpg", false},
      {"guest05.jpgtmp." + dead + ".x", false},
      {"guest06.jpgTMP." + dead + ".1", false},
      {"guest07.jpg", false},
  };
  for (const auto& entry : entries) writeFileBytes(folder / entry.name, "half");
  fs::create_directories(folder / ("folder.jpgtmp." + dead + ".2"));
  fs::create_directories(folder / "Thumbs");
  writeFileBytes(folder / "Thumbs" / ("TQTQguest01.jpgtmp." + dead + ".4"), "half");

  removeLeftoversIn(folder.string());
  for (const auto& entry : entries) EXPECT_EQ(fs::exists(folder / entry.name), !entry.removed) << entry.name;
  EXPECT_TRUE(fs::is_directory(folder / ("folder.jpgtmp." + dead + ".2")));
  // Only the folder itself is swept.
  EXPECT_TRUE(fs::exists(folder / "Thumbs" / ("TQTQguest01.jpgtmp." + dead + ".4")));
}

TEST_F(WholeFileTest, ACommitThatMustNotReplaceLeavesWhateverAppearedAtTheName) {
  const fs::path target = folder / "Printer.xml";
  WholeFileWriter file;
  ASSERT_TRUE(file.open(target.string()));
  ASSERT_TRUE(file.write("bundled"));
  writeFileBytes(target, "the user's own");
  EXPECT_FALSE(file.commitUnlessPresent());
  EXPECT_EQ(readFileBytes(target), "the user's own");
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);

  WholeFileWriter fresh;
  ASSERT_TRUE(fresh.open((folder / "Delivery.xml").string()));
  ASSERT_TRUE(fresh.write("bundled"));
  EXPECT_TRUE(fresh.commitUnlessPresent());
  EXPECT_EQ(readFileBytes(folder / "Delivery.xml"), "bundled");
}

TEST_F(WholeFileTest, AnAbandonedOrImpossibleSaveLeavesTheOldFileAndNoTemporaryFile) {
  const fs::path target = folder / "page.htm";
  writeFileBytes(target, "old page");
  {
    WholeFileWriter file;
    ASSERT_TRUE(file.open(target.string()));
    ASSERT_TRUE(file.write("half a pa"));
    EXPECT_TRUE(fs::exists(file.temporaryPath()));
  }
  EXPECT_EQ(readFileBytes(target), "old page");
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);

  WholeFileWriter file;
  EXPECT_FALSE(file.open((folder / "missing" / "page.htm").string()));
  EXPECT_FALSE(file.error().empty());
  EXPECT_FALSE(file.write("x"));
  EXPECT_FALSE(file.commit());
}

TEST_F(WholeFileTest, AnOwnFolderIsAlwaysARealFolderAndAChosenOneMayBeALink) {
  const fs::path chosen = temp_.root() / "chosen";
  fs::create_directory_symlink(outside, chosen);
  const struct {
    const char* before;
    std::function<void(const fs::path&)> plant;
  } cases[] = {
      {"nothing", [](const fs::path&) {}},
      {"a folder", [](const fs::path& path) { fs::create_directories(path); }},
      {"a link to a folder elsewhere",
       [&](const fs::path& path) { fs::create_directory_symlink(outside, path); }},
  };
  int number = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.before);
    const fs::path own = chosen / ("Thumbs" + std::to_string(++number));
    c.plant(own);
    ASSERT_TRUE(makeOwnFolder(own.string()));
    EXPECT_FALSE(fs::is_symlink(own));
    EXPECT_TRUE(fs::is_directory(own));
  }
  // The user's link was used as it is: the folders are made where it points.
  EXPECT_TRUE(fs::is_symlink(chosen));
  EXPECT_TRUE(fs::is_directory(outside / "Thumbs1"));

  writeFileBytes(folder / "Thumbs", "a file of the user's");
  EXPECT_FALSE(makeOwnFolder((folder / "Thumbs").string()));
  EXPECT_EQ(readFileBytes(folder / "Thumbs"), "a file of the user's");
}

}  // namespace
}  // namespace plovik
