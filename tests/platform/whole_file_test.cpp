/*
 * Checks saves that build a file under a temporary name in the target's folder and put it in place
 * on commit. writeWholeFile does this in one call, while WholeFileWriter is taken through open,
 * write and a commit, and drops its temporary file if destroyed before that. Leftovers of killed
 * saves are cleared by a later save of the same file or by removeLeftoversIn. Child processes and
 * aged files supply the dead, living and recent savers that this clearing has to tell apart.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include "platform/OwnFolder.h"
#include "platform/WholeFile.h"
#include "support/Files.h"
#include "support/KilledSave.h"
#include "support/TempHome.h"

namespace fs = std::filesystem;

namespace plovik {
namespace {

using test::readFileBytes;
using test::writeFileBytes;

// Saves go into folder, while outside is where planted links lead, so a write that followed a link
// would show up there.
struct WholeFileTest : test::TempHomeTest {
  fs::path folder = temp_.root() / "out";
  fs::path outside = temp_.root() / "outside";
  void SetUp() override {
    fs::create_directories(folder);
    fs::create_directories(outside);
  }
};

// lstat does not follow a link, so the mode is that of the name itself. The mask drops the file
// type and keeps the permission, set-id and sticky bits.
mode_t permissionsOf(const fs::path& path) {
  struct stat info {};
  EXPECT_EQ(::lstat(path.c_str(), &info), 0);
  return info.st_mode & 07777;
}

// The same leftover name as written by another station or process namespace: only its identity differs.
fs::path ofAnotherIdentity(const fs::path& leftover) {
  std::string name = leftover.filename().string();
  // The identity is the 16 characters after the marker, and 8 is the marker's length. The search
  // runs from the end because the user's own file name comes first and might contain the marker
  // too.
  const std::size_t at = name.rfind(".plovik~") + 8;
  // The second value is used when the name already carries the first, so the result differs from
  // the original in every case.
  name.replace(at, 16, name.compare(at, 16, "0123456789abcdef") == 0 ? "fedcba9876543210" : "0123456789abcdef");
  return leftover.parent_path() / name;
}

// A save of path under way in a child process that keeps running until it is ended.
class SaveInProgress {
 public:
  // The folder is listed before the fork, and whatever is new once the child reports is taken as
  // its temporary file. This relies on nothing else adding files to the folder meanwhile.
  explicit SaveInProgress(const fs::path& path) {
    std::set<fs::path> before;
    for (const auto& entry : fs::directory_iterator(path.parent_path())) before.insert(entry.path());
    int ready[2];
    EXPECT_EQ(::pipe(ready), 0);
    child_ = ::fork();
    if (child_ == 0) {
      // The writer must stay in scope while the child pauses, since its destructor would remove
      // the temporary file. The byte is sent even if open fails, so that the parent does not wait
      // for ever.
      WholeFileWriter file;
      if (file.open(path.string())) file.write("half a file");
      (void)!::write(ready[1], "x", 1);
      ::pause();
      ::_exit(0);
    }
    char byte = 0;
    // Without this wait the second listing could run before the child has created its file.
    EXPECT_EQ(::read(ready[0], &byte, 1), 1);
    ::close(ready[0]);
    ::close(ready[1]);
    for (const auto& entry : fs::directory_iterator(path.parent_path()))
      if (!before.count(entry.path())) temporary_ = entry.path();
  }
  // SIGKILL leaves the child no chance to tidy up, and waitpid then collects it so that no zombie
  // remains.
  ~SaveInProgress() {
    ::kill(child_, SIGKILL);
    ::waitpid(child_, nullptr, 0);
  }
  // Empty if the child's save created no file, so callers check it before use.
  const fs::path& temporary() const { return temporary_; }

 private:
  pid_t child_ = -1;
  fs::path temporary_;
};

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
    // The victim is written afresh for each case, so damage done in one would not carry over into
    // the next.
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
  // The mask belongs to the whole process, so it is fixed for the table below and restored at the
  // end.
  const mode_t mask = ::umask(022);
  // A new file gets the asked mode less the umask: 0666 without 022 is 0644. A replaced file gets
  // the bits found in both the old and the asked mode, so 0755 with 0666 gives 0644 and 0644 with
  // 0600 gives 0600. The umask plays no part there: 0664 keeps its group write bit.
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
  const fs::path removed[] = {test::leaveKilledSave(target), test::leaveKilledSave(target)};
  // The first of these belongs to another file and the second is too recent, so a save of
  // IMG_1.jpg must leave both.
  const fs::path kept[] = {test::leaveKilledSave(folder / "IMG_2.jpg"), test::leaveKilledSave(target, 0)};
  // A real leftover is made first to obtain a valid name, then a link to a folder takes its place.
  // The save has to remove the link itself and leave the folder behind it.
  const fs::path link = test::leaveKilledSave(target);
  fs::remove(link);
  fs::create_directory_symlink(outside, link);
  test::ageFile(link, test::kLeftoverAge);

  ASSERT_TRUE(writeWholeFile(target.string(), "whole"));
  for (const fs::path& leftover : removed) {
    ASSERT_FALSE(leftover.empty());
    EXPECT_FALSE(fs::exists(leftover)) << leftover;
  }
  for (const fs::path& leftover : kept) EXPECT_TRUE(fs::exists(leftover)) << leftover;
  EXPECT_FALSE(fs::exists(fs::symlink_status(link)));
  EXPECT_TRUE(fs::is_directory(outside));
  EXPECT_EQ(readFileBytes(target), "whole");
}

// What the sweep of a folder finds: only temporary files of this identity's dead processes, over a
// minute old, go; users' names alike, other stations' and live processes' files stay.
TEST_F(WholeFileTest, AFolderSweepRemovesOnlyOurLeftoversOfProcessesGoneAndNothingOfUsersOrOtherStations) {
  fs::create_directories(outside / "deep" / "er");
  fs::create_directories(folder / "Thumbs");
  fs::create_directories(folder / "Beach" / "Warm" / "Deeper");
  writeFileBytes(outside / "deep" / "er" / "kept.jpg", "outside");
  // This leftover would qualify by its name and its dead process; lying behind the link named
  // Linked is what keeps it.
  const fs::path leftoverOutside = test::leaveKilledSave(outside / "deep" / "er" / "kept.jpg");
  fs::create_directory_symlink(outside / "deep", folder / "Linked");
  const fs::path ours = test::leaveKilledSave(folder / "guest10.jpg");
  // Renaming changes nothing but the identity, so that alone explains why this file stays.
  const fs::path anotherStation = ofAnotherIdentity(ours);
  fs::rename(ours, anotherStation);
  // This object has to outlive the sweep, because its file is kept on account of the process still
  // running.
  SaveInProgress live(folder / "guest12.jpg");
  ASSERT_FALSE(live.temporary().empty());

  constexpr std::time_t old = test::kLeftoverAge, fresh = 0;
  // The first five rows are users' names that merely resemble temporary files. The last two mark
  // the depth of the sweep: Beach/Warm, two levels down, is cleaned, and Deeper, at three, is not.
  const struct {
    fs::path path;
    std::time_t age;
    bool removed;
  } entries[] = {
      {folder / "Guest list_tmp.2023.12", old, false},
      {folder / "holiday-tmp.20240612.1", old, false},
      {folder / "budget tmp.4000.1", old, false},
      {folder / "guest01.jpgtmp.4000.3", old, false},
      {folder / "guest02.jpg.part", old, false},
      {anotherStation, old, false},
      {live.temporary(), old, false},
      {test::leaveKilledSave(folder / "guest03.jpg"), fresh, false},
      {test::leaveKilledSave(folder / "guest04.jpg"), old, true},
      {test::leaveKilledSave(folder / "Thumbs.plv"), old, true},
      {test::leaveKilledSave(folder / "a tmp.file.jpg"), old, true},
      {test::leaveKilledSave(folder / "Thumbs" / "TQTQguest04.jpg"), old, true},
      {test::leaveKilledSave(folder / "Beach" / "Warm" / "guest05.jpg"), old, true},
      {test::leaveKilledSave(folder / "Beach" / "Warm" / "Deeper" / "guest06.jpg"), old, false},
  };
  for (const auto& entry : entries) {
    // The leftovers exist already, so this creates just the users' files. They are aged as well,
    // which shows that they stay because of their names and not because they are recent.
    if (!fs::exists(entry.path)) writeFileBytes(entry.path, "the user's");
    test::ageFile(entry.path, entry.age);
  }

  removeLeftoversIn(folder.string());
  for (const auto& entry : entries) EXPECT_EQ(fs::exists(entry.path), !entry.removed) << entry.path;
  EXPECT_TRUE(fs::exists(leftoverOutside)) << "a link to a folder is not followed";
}

TEST_F(WholeFileTest, ACommitThatMustNotReplaceLeavesWhateverAppearedAtTheName) {
  const fs::path target = folder / "Printer.xml";
  WholeFileWriter file;
  ASSERT_TRUE(file.open(target.string()));
  ASSERT_TRUE(file.write("bundled"));
  // The file appears after open and write, so a check made when the save began would miss it; the
  // commit itself has to notice.
  writeFileBytes(target, "the user's own");
  EXPECT_FALSE(file.commitUnlessPresent());
  EXPECT_EQ(readFileBytes(target), "the user's own");
  // The one entry is the user's file: a refused commit also takes its temporary file away, even
  // while the writer still exists.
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
    // Leaving this scope destroys the writer without a commit, which is how a save is abandoned.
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
  // After a failed open the writer refuses further calls instead of failing hard, so a caller may
  // check the result once at the end.
  EXPECT_FALSE(file.write("x"));
  EXPECT_FALSE(file.commit());
}

TEST_F(WholeFileTest, AnOwnFolderIsAlwaysARealFolderAndAChosenOneMayBeALink) {
  const fs::path chosen = temp_.root() / "chosen";
  // The chosen folder is a link and the parent of each folder made below: links on the way there
  // are followed, but one at the last name is not accepted.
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
    // For the planted link, success means that a real folder has replaced it.
    ASSERT_TRUE(makeOwnFolder(own.string()));
    EXPECT_FALSE(fs::is_symlink(own));
    EXPECT_TRUE(fs::is_directory(own));
  }
  // The user's link was used as it is: the folders are made where it points.
  EXPECT_TRUE(fs::is_symlink(chosen));
  EXPECT_TRUE(fs::is_directory(outside / "Thumbs1"));

  // Unlike a link, a regular file at the name is not replaced: the call fails and the content
  // stays.
  writeFileBytes(folder / "Thumbs", "a file of the user's");
  EXPECT_FALSE(makeOwnFolder((folder / "Thumbs").string()));
  EXPECT_EQ(readFileBytes(folder / "Thumbs"), "a file of the user's");
}

}  // namespace
}  // namespace plovik
