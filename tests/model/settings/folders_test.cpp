/*
 * Checks the listing of image files in a folder by SystemInfo and the emptying of the scratch
 * folder by clearTempFolder. The listing test looks at filtering, sorting and the replacing of an
 * earlier list. The other tests build folders and links on disk, call clearTempFolder and check
 * two sides: the scratch folder ends up empty and private, and nothing outside it is touched.
 */
#include "model/settings/Folders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "model/composition/SystemInfo.h"
#include "platform/Paths.h"
#include "support/TempHome.h"

namespace fs = std::filesystem;

namespace plovik {
namespace {

void touch(const fs::path& path) { std::ofstream(path) << "x"; }

struct FoldersTest : test::TempHomeTest {};

TEST_F(FoldersTest, ListsOnlyImageFilesSortedAndSkipsFolders) {
  const fs::path folder = temp_.root() / "shots";
  // A folder with an image extension, which a filter that looks at names alone would list.
  fs::create_directories(folder / "cover.png");
  touch(folder / "b.jpg");
  touch(folder / "A.TIFF");
  touch(folder / "c.gif");
  touch(folder / "d.Jpeg");
  touch(folder / "noextension");
  const std::string base = folder.string() + "/";
  SystemInfo si;
  // Stale content, to show that a listing replaces the vector and does not append to it.
  si.myFileNames = {"from an earlier listing"};
  si.CreateListOfFilesInFolder(folder.string());
  // Extensions match whatever their case, so .TIFF and .Jpeg are in, while .gif and a name without
  // an extension are left out.
  EXPECT_EQ(si.myFileNames, (std::vector<std::string>{base + "A.TIFF", base + "b.jpg", base + "d.Jpeg"}));
  // A folder that cannot be read still clears the list, so names from the previous folder do not
  // linger.
  si.CreateListOfFilesInFolder((temp_.root() / "missing").string());
  EXPECT_TRUE(si.myFileNames.empty());
}

TEST_F(FoldersTest, EmptyingTheScratchFolderRemovesEverythingButWhatLinksPointTo) {
  const fs::path temp = tempFilesDir();
  const fs::path outside = temp_.root() / "precious";
  fs::create_directories(outside);
  touch(outside / "photo.jpg");
  fs::create_directories(temp / "gallery" / "deep");
  touch(temp / "gallery" / "deep" / "page.html");
  touch(temp / "Snapshot1.bin");
  // Deletion has to remove the link itself; following it would empty the folder it leads to.
  fs::create_directory_symlink(outside, temp / "link");

  EXPECT_TRUE(clearTempFolder(tempFilesDir()));
  EXPECT_TRUE(fs::exists(temp));
  EXPECT_TRUE(fs::is_empty(temp));
  EXPECT_TRUE(fs::exists(outside / "photo.jpg"));
}

TEST_F(FoldersTest, TheScratchFolderIsARealFolderForTheUserOnlyAfterEveryEmptying) {
  const fs::path other = temp_.root() / "elsewhere";
  const struct {
    const char* before;
    std::function<void()> make;
  } cases[] = {
      {"missing", [] {}},
      {"open to everyone",
       [] {
         fs::create_directories(tempFilesDir());
         fs::permissions(tempFilesDir(), fs::perms::all);
       }},
      {"a link to another folder",
       [&] {
         fs::create_directories(other);
         touch(other / "keep.jpg");
         // Only the parent is made, as the link must take the scratch folder's own name.
         fs::create_directories(fs::path(tempFilesDir()).parent_path());
         fs::create_directory_symlink(other, tempFilesDir());
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.before);
    // Clears the state of the round before. If that state were a link, remove_all would delete the
    // link and leave its target alone.
    fs::remove_all(tempFilesDir());
    c.make();
    EXPECT_TRUE(clearTempFolder(tempFilesDir()));
    // Has to be checked separately, because fs::status follows links and would report a linked
    // folder as a real one.
    EXPECT_FALSE(fs::is_symlink(tempFilesDir()));
    const fs::file_status status = fs::status(tempFilesDir());
    EXPECT_TRUE(fs::is_directory(status));
    // Whatever stood there before, the mode ends as exactly 0700; in the second case it has to
    // come down from 0777.
    EXPECT_EQ(status.permissions() & fs::perms::all, fs::perms::owner_all);
  }
  // What the link pointed to is untouched.
  EXPECT_TRUE(fs::exists(other / "keep.jpg"));
}

TEST_F(FoldersTest, RefusesToEmptyAnyOtherFolder) {
  const fs::path other = temp_.root() / "Pictures";
  fs::create_directories(other);
  touch(other / "keep.jpg");
  const fs::path linkToOther = temp_.root() / "TempFiles";
  fs::create_directory_symlink(other, linkToOther);

  EXPECT_FALSE(clearTempFolder(other.string()));
  EXPECT_FALSE(clearTempFolder(linkToOther.string()));
  // Begins with the scratch folder's path but leads to its parent, so comparing only the start of
  // the path would let it through.
  EXPECT_FALSE(clearTempFolder(tempFilesDir() + "/.."));
  EXPECT_TRUE(fs::exists(other / "keep.jpg"));
}

}  // namespace
}  // namespace plovik
