/*
 * Checks what seedFirstStart does to a user's home: it copies the bundled files to their folders,
 * writes settings that name the demo images, and on later starts keeps what it finds. Each test
 * has a temporary home and a set of bundled files written by the fixture, and most compare the
 * results byte for byte with that set. Some tests replace the calls that put a file in place
 * (rename, link, create, write) to reach the fallback routes, a kill halfway through a write, and
 * total failure. Others plant user files, links or leftovers beforehand and check that only the
 * right ones change.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "model/settings/FirstStart.h"
#include "model/settings/PLVInfo.h"
#include "model/xml/SupportXml.h"
#include "model/composition/SystemInfo.h"
#include "platform/Paths.h"
#include "platform/WholeFile.h"
#include "support/BundledResources.h"
#include "support/Files.h"
#include "support/KilledSave.h"
#include "support/RecordingAlerts.h"
#include "support/RefusingFileSystem.h"
#include "support/TempHome.h"

namespace fs = std::filesystem;

namespace plovik {
namespace {

struct FirstStartTest : test::TempHomeTest {
  // Initialised after the base class, so temp_ already exists, and written anew for each test,
  // which may therefore delete parts of it.
  fs::path resources = test::writeBundledResources(temp_.root() / "bundled");

  std::string demo(const char* name) const { return demoImagesDir() + "/" + name; }
  // Every bundled file with where a first start puts it.
  std::vector<std::pair<std::string, std::string>> seededFiles() const {
    // The left side is relative to the resources folder. The right side is worked out on each
    // call, so it follows the home in force at that moment, including one that a test sets up
    // itself.
    return {
        {"ImageSize.xml", supportXmlDir() + "/ImageSize.xml"},
        {"Printer.xml", supportXmlDir() + "/Printer.xml"},
        {"icons/Edit.png", labelIconsDir() + "/Edit.png"},
        {"icons/Delete.png", labelIconsDir() + "/Delete.png"},
        {"icons/plovik.png", labelIconsDir() + "/plovik.png"},
        {"textures/PencilDenseCross.jpg", sketchTexturesDir() + "/PencilDenseCross.jpg"},
        {"textures/PencilDense.jpg", sketchTexturesDir() + "/PencilDense.jpg"},
        {"textures/lightParchment.jpg", sketchTexturesDir() + "/lightParchment.jpg"},
        {"demo/GreenScreenPortrait.jpg", demo("GreenScreenPortrait.jpg")},
        {"demo/Scene.jpg", demo("Scene.jpg")},
    };
  }
  void expectEveryFileSeeded() const {
    for (const auto& [bundled, seeded] : seededFiles()) {
      SCOPED_TRACE(bundled);
      // A failed ASSERT leaves only this helper, not the test that called it.
      ASSERT_TRUE(fs::is_regular_file(seeded));
      EXPECT_EQ(test::readFileBytes(seeded), test::readFileBytes(resources / bundled));
    }
    // Only finished copies are left behind.
    for (const auto& [bundled, seeded] : seededFiles())
      for (const auto& entry : fs::directory_iterator(fs::path(seeded).parent_path()))
        EXPECT_EQ(entry.path().string().find(".plovik~"), std::string::npos) << entry.path();
  }
};

TEST_F(FirstStartTest, AFirstStartSeedsTheDemoSettingsAndASecondStartKeepsTheUsers) {
  ASSERT_FALSE(fs::exists(settingsFilePath()));
  seedFirstStart(resources.string());

  PLVInfo seeded;
  ASSERT_TRUE(seeded.LoadPLVFile());
  EXPECT_FALSE(seeded.bLastBatchCheckForNewFiles);
  EXPECT_TRUE(seeded.bWatchPrintFolder);
  EXPECT_EQ(seeded.sStartupFileForegroundPath, demo("GreenScreenPortrait.jpg"));
  EXPECT_EQ(seeded.sStartupFileBackgroundPath, demo("Scene.jpg"));
  {
    auto composition = std::make_unique<SystemInfo>();
    EXPECT_EQ(composition->pForegroundBitmapInfo->sSourceImageFullPath, demo("GreenScreenPortrait.jpg"));
    EXPECT_EQ(composition->pBackgroundBitmapInfo->sSourceImageFullPath, demo("Scene.jpg"));
  }

  // Starts from the seeded settings and changes only the two startup paths, as a user would.
  PLVInfo users = seeded;
  users.sStartupFileForegroundPath = "/photos/mine.jpg";
  // An empty path is also a choice of the user: the second start must not take it for a missing
  // setting and fill in the demo image again.
  users.sStartupFileBackgroundPath = "";
  ASSERT_TRUE(users.SavePLVFile());
  seedFirstStart(resources.string());

  PLVInfo after;
  ASSERT_TRUE(after.LoadPLVFile());
  EXPECT_EQ(after.sStartupFileForegroundPath, "/photos/mine.jpg");
  EXPECT_EQ(after.sStartupFileBackgroundPath, "");
  auto composition = std::make_unique<SystemInfo>();
  EXPECT_EQ(composition->pForegroundBitmapInfo->sSourceImageFullPath, "/photos/mine.jpg");
}

using test::refuseCreate;
using test::refuseLink;
using test::refuseRename;
using test::RefusingFileSystem;

TEST_F(FirstStartTest, CopiesEveryBundledFileIntoTheUsersFolders) {
  seedFirstStart(resources.string());
  expectEveryFileSeeded();
  // Masking with perms::all drops the file type bits, so the folder must be exactly 0700.
  EXPECT_EQ(fs::status(supportXmlDir()).permissions() & fs::perms::all, fs::perms::owner_all);
}

TEST_F(FirstStartTest, AHomeThatRefusesTheRenameThatNeverReplacesIsSeededAllTheSameAndTheUsersFilesKept) {
  for (const test::Refusal& c : test::refusals()) {
    // Where not even a new file can be made, nothing can be seeded;
    // AFileThatCannotBeSeededIsNamedWithWhyInAnAlert covers that case.
    if (!c.fileCanBeMade) continue;
    SCOPED_TRACE(c.refused);
    // A new home for each refusal, since files seeded in the round before would otherwise be found
    // and kept, and the route under test would not run.
    test::TempHome home;
    test::RecordingAlerts alerts;
    const std::string users = supportXmlDir() + "/Delivery.xml";
    test::writeFileBytes(users, "the user's own");
    {
      // The block limits the refusals to the two starts, so the checks after it run with the real
      // calls.
      RefusingFileSystem refusing(c.calls);
      seedFirstStart(resources.string());
      // The second start meets files that the first one put there by the fallback route, and must
      // neither replace them nor raise an alert.
      seedFirstStart(resources.string());
    }
    expectEveryFileSeeded();
    EXPECT_EQ(test::readFileBytes(users), "the user's own");
    EXPECT_TRUE(alerts.shown().empty());
    const auto composition = std::make_unique<SystemInfo>();
    EXPECT_GT(composition->iImageSizeCount, 0);
    EXPECT_GT(composition->iPrinterPageCount, 0);
  }
}

// Where neither the rename that never replaces nor links serve, a kill while a file is being put in
// place leaves no part of it under its name, where the next start would take it for the user's.
TEST_F(FirstStartTest, AKillWhileAFileIsPutInPlaceWithoutRenameOrLinksLeavesNoPartOfItUnderItsName) {
  // Read before anything is replaced, so that the set below can keep the real create: with rename
  // and link refused, the copy has to go through create and then write, which is where the kill
  // happens.
  const FileInstallCalls real = fileInstallCalls();
  test::killedWhile({refuseRename, refuseLink, real.create, test::writeHalfThenDie},
                    [&] { seedFirstStart(resources.string()); });
  for (const auto& [bundled, seeded] : seededFiles()) {
    // A file may be missing after the kill, but one that exists under its final name must be
    // complete.
    if (fs::exists(seeded)) {
      EXPECT_EQ(test::readFileBytes(seeded), test::readFileBytes(resources / bundled)) << seeded;
    }
  }

  // The next start has to fill in what is missing and clear away the temporary file of the killed
  // one; expectEveryFileSeeded checks both.
  seedFirstStart(resources.string());
  expectEveryFileSeeded();
}

TEST_F(FirstStartTest, AFileThatCannotBeSeededIsNamedWithWhyInAnAlert) {
  test::RecordingAlerts alerts;
  {
    RefusingFileSystem refusing({refuseRename, refuseLink, refuseCreate});
    seedFirstStart(resources.string());
  }
  // Ten files fail here, yet the user gets a single alert that lists them all, not one for each
  // file.
  ASSERT_EQ(alerts.shown().size(), 1u);
  const std::string message = alerts.shown()[0].message;
  for (const auto& [bundled, seeded] : seededFiles()) {
    EXPECT_FALSE(fs::exists(seeded)) << seeded;
    // Each entry reads as the target path, a colon and the system's text for EACCES, the error of
    // the refused create.
    EXPECT_NE(message.find(seeded + ": " + std::strerror(EACCES)), std::string::npos) << message;
  }
  // Searches the whole temporary tree, because a failed install must also remove its temporary
  // file, whichever folder it chose.
  for (const auto& entry : fs::recursive_directory_iterator(temp_.root()))
    EXPECT_EQ(entry.path().string().find(".plovik~"), std::string::npos) << entry.path();
}

TEST_F(FirstStartTest, NeverReplacesTheUsersFiles) {
  // One file from each of the four target folders, so that every kind of seeded file is tested
  // against replacement.
  const std::string users[] = {supportXmlDir() + "/ImageSize.xml", labelIconsDir() + "/Edit.png",
                               sketchTexturesDir() + "/PencilDense.jpg", demo("Scene.jpg")};
  for (const std::string& path : users) test::writeFileBytes(path, "the user's own " + path);
  // A link the user made, even one that leads nowhere, stays as it is.
  const fs::path link = supportXmlDir() + "/Printer.xml";
  // fs::exists follows links and reports false for this one, so a check based on it would take the
  // name as free.
  fs::create_symlink(temp_.root() / "nowhere.xml", link);

  seedFirstStart(resources.string());
  seedFirstStart(resources.string());

  for (const std::string& path : users) EXPECT_EQ(test::readFileBytes(path), "the user's own " + path);
  EXPECT_TRUE(fs::is_symlink(link));
  // Had the copy been written through the link, this target would now exist.
  EXPECT_FALSE(fs::exists(temp_.root() / "nowhere.xml"));
  // Files the user does not have are still added beside the ones kept.
  EXPECT_TRUE(fs::exists(labelIconsDir() + "/Delete.png"));
}

TEST_F(FirstStartTest, ALinkPlantedAtATemporaryNameIsNeitherWrittenThroughNorInstalled) {
  const fs::path victim = temp_.root() / "victim.xml";
  test::writeFileBytes(victim, "someone else's");
  // A known mode, so that a change of permissions made through one of the links would show as well
  // as a change of content.
  fs::permissions(victim, fs::perms::owner_read | fs::perms::owner_write);
  const fs::path list = supportXmlDir() + "/Printer.xml";
  fs::create_directories(list.parent_path());
  // The names the next saves of this process take, each a link to the victim.
  const std::string next = temporaryPathFor(list.string());
  const std::size_t number = next.rfind('.') + 1;
  // temporaryPathFor ends its name in a dot and a number. If it returned a name ending in .7, the
  // links would be planted at .8 to .57, ahead of the names that seeding asks for next.
  const unsigned long first = std::stoul(next.substr(number)) + 1;
  for (unsigned long n = first; n < first + 50; ++n)
    fs::create_symlink(victim, next.substr(0, number) + std::to_string(n));

  seedFirstStart(resources.string());

  EXPECT_EQ(test::readFileBytes(victim), "someone else's");
  EXPECT_EQ(fs::status(victim).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  // A link renamed into place would still be a link here, so this catches an install of the
  // planted file itself.
  EXPECT_FALSE(fs::is_symlink(list));
  EXPECT_EQ(test::readFileBytes(list), test::readFileBytes(resources / "Printer.xml"));
}

TEST_F(FirstStartTest, AStartRemovesWhatKilledSavesLeftInTheListsFolderAndNothingElse) {
  seedFirstStart(resources.string());
  const fs::path leftovers[] = {test::leaveKilledSave(settingsFilePath()),
                                test::leaveKilledSave(supportXmlPath("MyOwnList.xml"))};
  // These come close to the name of a temporary file without being one, so a looser match in the
  // cleanup would delete files of the user.
  const fs::path users[] = {supportXmlPath("Printer.xml.tmp.1"), supportXmlPath("tmp.12.3"),
                            supportXmlPath("Notestmp.12")};
  for (const fs::path& user : users) test::writeFileBytes(user, "the user's");

  seedFirstStart(resources.string());
  for (const fs::path& leftover : leftovers) {
    // An empty path would mean that no leftover was made; the check after it would then pass
    // without proving anything.
    ASSERT_FALSE(leftover.empty());
    EXPECT_FALSE(fs::exists(leftover)) << leftover;
  }
  for (const fs::path& user : users) EXPECT_EQ(test::readFileBytes(user), "the user's") << user;
}

TEST_F(FirstStartTest, WithoutTheDemoImagesNoSettingsFileIsWritten) {
  // The seeded settings name the two demo images as startup files. With those gone, settings must
  // not be written, while the other bundled files are still copied.
  fs::remove_all(resources / "demo");
  seedFirstStart(resources.string());
  EXPECT_FALSE(fs::exists(settingsFilePath()));
  EXPECT_TRUE(fs::exists(sketchTexturesDir() + "/PencilDense.jpg"));
}

TEST_F(FirstStartTest, AMissingResourcesFolderSeedsNothing) {
  seedFirstStart((temp_.root() / "missing").string());
  EXPECT_FALSE(fs::exists(settingsFilePath()));
  // Not even the empty target folder may be created when there is nothing to copy from.
  EXPECT_FALSE(fs::exists(homeResourceDir()));
}

}  // namespace
}  // namespace plovik
