/*
 * Checks seedFirstStart, which copies bundled lists, icons, textures and demo images into the
 * user's folders and writes a settings file naming the demo pictures. It runs against a temporary
 * home, and its effect is read back from the files, through PLVInfo and through a SystemInfo built
 * afterwards. Running it again, or over files the user already has, must leave those as they are.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "model/FirstStart.h"
#include "model/PLVInfo.h"
#include "model/SystemInfo.h"
#include "platform/Paths.h"
#include "support/BundledResources.h"
#include "support/Files.h"
#include "support/TempHome.h"

namespace fs = std::filesystem;

namespace plovik {
namespace {

struct FirstStartTest : test::TempHomeTest {
  // temp_ belongs to the base, which is constructed first, so this initialiser can use it.
  fs::path resources = test::writeBundledResources(temp_.root() / "bundled");

  std::string demo(const char* name) const { return demoImagesDir() + "/" + name; }
};

TEST_F(FirstStartTest, AFirstStartSeedsTheDemoSettingsAndASecondStartKeepsTheUsers) {
  ASSERT_FALSE(fs::exists(settingsFilePath()));
  seedFirstStart(resources.string());

  PLVInfo seeded;
  ASSERT_TRUE(seeded.LoadPLVFile());
  EXPECT_EQ(seeded.sStartupFileForegroundPath, demo("GreenScreenPortrait.jpg"));
  EXPECT_EQ(seeded.sStartupFileBackgroundPath, demo("Scene.jpg"));
  {
    auto composition = std::make_unique<SystemInfo>();
    EXPECT_EQ(composition->pForegroundBitmapInfo->sSourceImageFullPath, demo("GreenScreenPortrait.jpg"));
    EXPECT_EQ(composition->pBackgroundBitmapInfo->sSourceImageFullPath, demo("Scene.jpg"));
  }

  PLVInfo users = seeded;
  users.sStartupFileForegroundPath = "/photos/mine.jpg";
  // An empty background is a choice too: the second start must not take it for a missing value and
  // put the demo scene back.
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

TEST_F(FirstStartTest, CopiesEveryBundledFileIntoTheUsersFolders) {
  seedFirstStart(resources.string());
  const struct {
    const char* bundled;
    std::string seeded;
  } cases[] = {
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
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bundled);
    ASSERT_TRUE(fs::is_regular_file(c.seeded));
    // Compared byte for byte, so a truncated copy fails even though the file exists.
    EXPECT_EQ(test::readFileBytes(c.seeded), test::readFileBytes(resources / c.bundled));
  }
  // Masking with perms::all drops the set-id and sticky bits; what remains has to be 0700, open to
  // the owner alone.
  EXPECT_EQ(fs::status(supportXmlDir()).permissions() & fs::perms::all, fs::perms::owner_all);
  // Only finished copies are left behind.
  for (const auto& entry : fs::recursive_directory_iterator(temp_.home()))
    EXPECT_EQ(entry.path().string().find(".seeding"), std::string::npos) << entry.path();
}

TEST_F(FirstStartTest, NeverReplacesTheUsersFiles) {
  const std::string users[] = {supportXmlDir() + "/ImageSize.xml", labelIconsDir() + "/Edit.png",
                               sketchTexturesDir() + "/PencilDense.jpg", demo("Scene.jpg")};
  for (const std::string& path : users) test::writeFileBytes(path, "the user's own " + path);
  // A link the user made, even one that leads nowhere, stays as it is.
  const fs::path link = supportXmlDir() + "/Printer.xml";
  // fs::exists follows links and reports false for this one, so a copy guarded by that test alone
  // would go ahead and could create nowhere.xml through the link.
  fs::create_symlink(temp_.root() / "nowhere.xml", link);

  seedFirstStart(resources.string());
  // The second run meets a home that is partly the user's and partly seeded.
  seedFirstStart(resources.string());

  for (const std::string& path : users) EXPECT_EQ(test::readFileBytes(path), "the user's own " + path);
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_FALSE(fs::exists(temp_.root() / "nowhere.xml"));
  // A file the user does not have is still filled in beside the existing ones.
  EXPECT_TRUE(fs::exists(labelIconsDir() + "/Delete.png"));
}

TEST_F(FirstStartTest, WithoutTheDemoImagesNoSettingsFileIsWritten) {
  // Settings written now would name pictures that are not there, so none are expected, while the
  // textures are still copied.
  fs::remove_all(resources / "demo");
  seedFirstStart(resources.string());
  EXPECT_FALSE(fs::exists(settingsFilePath()));
  EXPECT_TRUE(fs::exists(sketchTexturesDir() + "/PencilDense.jpg"));
}

TEST_F(FirstStartTest, AMissingResourcesFolderSeedsNothing) {
  seedFirstStart((temp_.root() / "missing").string());
  EXPECT_FALSE(fs::exists(settingsFilePath()));
  // With nothing to copy, not even the empty resource folder may be created.
  EXPECT_FALSE(fs::exists(homeResourceDir()));
}

}  // namespace
}  // namespace plovik
