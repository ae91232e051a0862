// Every writer of images, previews, pages, projects and histories replaces a link planted at its name
// instead of writing through it into the file the link points to.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "engine/MaskPreview.h"
#include "model/ColorPreset.h"
#include "model/ImageFileType.h"
#include "support/Files.h"
#include "support/SizedComposition.h"
#include "support/TempHome.h"
#include "workflows/folders/PropertyList.h"
#include "workflows/pages/PageText.h"

namespace fs = std::filesystem;

namespace plovik {
namespace {

TEST(PlantedLinksTest, EveryWriterReplacesTheLinkAndLeavesItsTargetAlone) {
  test::TempHome temp;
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
    const fs::path victim = outside / writer.name, target = out / writer.name;
    test::writeFileBytes(victim, "the user's file");
    fs::create_symlink(victim, target);
    ASSERT_TRUE(writer.write(target.string()));
    EXPECT_EQ(test::readFileBytes(victim), "the user's file");
    EXPECT_FALSE(fs::is_symlink(target));
    EXPECT_TRUE(fs::is_regular_file(target));
    EXPECT_GT(fs::file_size(target), 0u);
  }
}

}  // namespace
}  // namespace plovik
