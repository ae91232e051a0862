// Every writer of images, previews, pages, projects and histories replaces a link planted at its name
// instead of writing through it into the file the link points to; every folder Plovik makes inside a
// folder of photos replaces a link planted at its name by a real folder.
#include <gtest/gtest.h>

#include <QImage>
#include <filesystem>
#include <functional>

#include "engine/passes/MaskPreview.h"
#include "model/looks/ColorPreset.h"
#include "model/ImageFileType.h"
#include "support/Files.h"
#include "support/FixtureFiles.h"
#include "support/SizedComposition.h"
#include "support/TempHome.h"
#include "workflows/batch/BatchJobList.h"
#include "workflows/folders/PropertyList.h"
#include "workflows/galleries/PhotoSort.h"
#include "workflows/pages/PageText.h"

namespace fs = std::filesystem;

namespace plovik {
namespace {

// Each row runs one writer on a path that is already a symbolic link to a filled file elsewhere. A
// new writer is covered by adding a row with a file name and a call that returns whether it
// succeeded.
TEST(PlantedLinksTest, EveryWriterReplacesTheLinkAndLeavesItsTargetAlone) {
  test::TempHome temp;
  // The lambdas capture this composition by reference and share it, so it has to outlive the loop
  // over the writers.
  const auto si = test::sizedComposition(1.0, 1.5, 40);
  const fs::path out = temp.root() / "out", outside = temp.root() / "outside";
  fs::create_directories(out);
  const struct {
    const char* name;
    std::function<bool(const std::string&)> write;
  } writers[] = {
      {"IMG_1.jpg",
       [&](const std::string& path) {
         return si->saveImageToDisk(path, kImageFileJpeg, kExportFullResolution);
       }},
      {"IMG_1.tif", [&](const std::string& path) { return si->saveImageToDisk(path, kImageFileTiff, 0); }},
      {"TQTQIMG_1.png",
       [&](const std::string& path) { return saveSubjectMaskPreview(*si, path, kImageFilePng); }},
      {"IMG_1.plv", [&](const std::string& path) { return si->saveImageStateToXML(path); }},
      {"Skin.pre", [&](const std::string& path) { return saveColorPresets(*si, path); }},
      {"ForegroundHistory.dat",
       [](const std::string& path) { return writeStringArrayPropertyList(path, {"IMG_1.jpg"}); }},
      {"FilesInFolder1.htm", [](const std::string& path) { return writePageFile(path, "<html></html>"); }},
  };
  for (const auto& writer : writers) {
    SCOPED_TRACE(writer.name);
    // Both folders use the row's own name, so every writer gets a separate victim and link and no
    // row can spoil another.
    const fs::path victim = outside / writer.name, target = out / writer.name;
    // The victim must exist before the writer runs: its known text is what reveals a write that
    // went through the link.
    test::writeFileBytes(victim, "the user's file");
    fs::create_symlink(victim, target);
    ASSERT_TRUE(writer.write(target.string()));
    EXPECT_EQ(test::readFileBytes(victim), "the user's file");
    // is_symlink examines the entry itself, whereas is_regular_file follows links and would also
    // accept an untouched link to the victim. Both checks are needed to prove that a real file
    // took its place.
    EXPECT_FALSE(fs::is_symlink(target));
    EXPECT_TRUE(fs::is_regular_file(target));
    // A writer that merely removed the link and created an empty file would fail here.
    EXPECT_GT(fs::file_size(target), 0u);
  }
}

// The same idea for folders: each maker finds a link to an outside folder where its own subfolder
// should go. The photos differ in shape, 40 by 60 and 60 by 40, so that one is sorted into
// Portrait and the other into Landscape.
TEST(PlantedLinksTest, EveryFolderMadeInAPhotoFolderIsARealOneAndTheLinksTargetStaysAlone) {
  test::TempHome temp;
  const fs::path photos = temp.root() / "hot", outside = temp.root() / "outside";
  fs::create_directories(outside);
  // A known starting mode makes a later change visible, since setting permissions through a link
  // alters the folder it points to.
  fs::permissions(outside, fs::perms::owner_all);
  test::writeFileBytes(photos / "jobs.xml", "<image></image>");
  for (const auto& [name, size] :
       {std::pair{"tall.jpg", QSize(40, 60)}, std::pair{"wide.jpg", QSize(60, 40)}}) {
    QImage photo(size, QImage::Format_RGB32);
    photo.fill(Qt::gray);
    ASSERT_TRUE(testimages::writeImageFile(photo, QString::fromStdString((photos / name).string())));
  }
  // The last field names the file that must end up in the new folder once the maker has run.
  const struct {
    const char* folder;
    std::function<void()> make;
    const char* file;
  } makers[] = {
      {"SavedXML", [&] { moveJobFileToSavedXML(photos.string(), "jobs.xml"); }, "jobs.xml"},
      {"Portrait", [&] { sortPhotosInFolder(photos.string(), {"tall.jpg"}); }, "tall.jpg"},
      {"Landscape", [&] { sortPhotosInFolder(photos.string(), {"wide.jpg"}); }, "wide.jpg"},
  };
  // All links are planted before any maker runs and share one target, so a single emptiness check
  // catches a file that leaked from any of them.
  for (const auto& maker : makers) fs::create_directory_symlink(outside, photos / maker.folder);
  for (const auto& maker : makers) {
    SCOPED_TRACE(maker.folder);
    const fs::path own = photos / maker.folder;
    maker.make();
    EXPECT_FALSE(fs::is_symlink(own));
    // The link is already ruled out by the previous check, so this lookup cannot be answered from
    // the outside folder.
    EXPECT_TRUE(fs::is_regular_file(own / maker.file));
    EXPECT_TRUE(fs::is_empty(outside));
    // Still owner_all, so no maker changed the mode of the link's target on its way to a real
    // folder.
    EXPECT_EQ(fs::status(outside).permissions() & fs::perms::all, fs::perms::owner_all);
  }
}

}  // namespace
}  // namespace plovik
