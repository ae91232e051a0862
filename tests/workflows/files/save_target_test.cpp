/*
 * Checks the rules that turn a path into a save target, a proposed file name, a project decision
 * or a mask path. They are plain text rules on paths: none of the paths here is created on disk.
 * The common thread is that only the last path component counts, so dots in folder names must not
 * be taken for extensions.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "model/ImageFileType.h"
#include "workflows/files/SaveTarget.h"

namespace plovik {
namespace {

struct TargetCase {
  std::string chosen, basePath;
  int fileType;
};

// GoogleTest finds this overload through the argument's namespace and shows the chosen path for a
// failing row instead of raw bytes.
void PrintTo(const TargetCase& c, std::ostream* os) { *os << c.chosen; }

class SaveTargetTable : public ::testing::TestWithParam<TargetCase> {};

TEST_P(SaveTargetTable, CutsTheExtensionOfTheFileNameOnly) {
  const SaveTarget target = saveTargetFor(GetParam().chosen);
  EXPECT_EQ(target.basePath, GetParam().basePath);
  EXPECT_EQ(target.fileType, GetParam().fileType);
}

// Extensions match in any case, and a name without one is kept whole and becomes JPEG. In
// /out/a.png.d/name the .png belongs to a folder, so the path stays uncut and the type is still
// JPEG.
INSTANTIATE_TEST_SUITE_P(
    Names, SaveTargetTable,
    ::testing::Values(TargetCase{"/out/Portrait.JPG", "/out/Portrait", kImageFileJpeg},
                      TargetCase{"/out/Shot.tiff", "/out/Shot", kImageFileTiff},
                      TargetCase{"/out/Shot.TIF", "/out/Shot", kImageFileTiff},
                      TargetCase{"/out/cut.png", "/out/cut", kImageFilePng},
                      TargetCase{"/out/name", "/out/name", kImageFileJpeg},
                      TargetCase{"/out/a.png.d/name", "/out/a.png.d/name", kImageFileJpeg},
                      TargetCase{"/out/x.tif.d/Shot.jpeg", "/out/x.tif.d/Shot", kImageFileJpeg}));

// Transparent output swaps .jpg for .png, or appends .png where the name has no extension, as with
// IMG_2 in the folder shoot.d.
TEST(ProposedSaveName, PrefixesTheForegroundNameAndMakesItPngForTransparentOutput) {
  EXPECT_EQ(proposedSaveName("/shoot/IMG_1.jpg", "GS_", true), "GS_IMG_1.png");
  EXPECT_EQ(proposedSaveName("/shoot/IMG_1.jpg", "GS_", false), "GS_IMG_1.jpg");
  EXPECT_EQ(proposedSaveName("/shoot.d/IMG_2", "", true), "IMG_2.png");
}

TEST(ProjectPath, LooksAtTheFileNameOnly) {
  EXPECT_TRUE(isProjectPath("/projects/Studio.PLV"));
  EXPECT_FALSE(isProjectPath("/old.plv.d/IMG_3.jpg"));
}

// The mask keeps the photo's extension; only the Thumbs folder and the prefix are added.
TEST(ReviewMaskPath, PrefixesTheNameInTheThumbsFolder) {
  EXPECT_EQ(reviewMaskPath("/batch/out/IMG_4.jpg"), "/batch/out/Thumbs/TQTQIMG_4.jpg");
}

}  // namespace
}  // namespace plovik
