/*
 * Pins down how output paths are built from a naming style and the names of a combination, and
 * which paths count as inside the output folder. baseName strips the names and batchOutputPath
 * puts them together. All checks work on text alone and need no files on disk.
 */
#include <gtest/gtest.h>

#include "workflows/batch/BatchNaming.h"

namespace plovik {
namespace {

TEST(BatchNaming, Styles) {
  struct Case {
    int32_t style;
    const char* foreground;
    const char* background;
    const char* settings;
    const char* expected;
  };
  // Styles 0 and 1 join the base names, 2 uses the counter, and 3 makes folders of background and
  // settings with the foreground as the file. A part that is UseCurrent is left out, so style 3
  // without a background gives /out/warm/IMG_1.
  const Case cases[] = {
      {1, "IMG_1.JPG", "Beach.old.png", "warm.plv", "/out/IMG_1Beach.oldwarm"},
      {1, "IMG_1.JPG", "UseCurrent", "UseCurrent", "/out/IMG_1"},
      {1, "UseCurrent", "Beach.jpg", "UseCurrent", "/out/Beach"},
      {1, "UseCurrent", "UseCurrent", "UseCurrent", "/out/current"},
      {0, "a.jpg", "b.jpg", "UseCurrent", "/out/ab"},
      {2, "IMG_1.JPG", "Beach.jpg", "warm.plv", "/out/BatchFile7"},
      {3, "IMG_1.JPG", "Beach.jpg", "warm.plv", "/out/Beach/warm/IMG_1"},
      {3, "IMG_1.JPG", "UseCurrent", "warm.plv", "/out/warm/IMG_1"},
      {3, "IMG_1.JPG", "Beach.jpg", "UseCurrent", "/out/Beach/IMG_1"},
      // No foreground of its own: named after the current one rather than a hidden extension.
      {3, "UseCurrent", "Beach.jpg", "warm.plv", "/out/Beach/warm/current"},
      // Names made of dots never climb out of the output folder.
      {3, "...jpg", "...jpg", "...plv", "/out/__/__/__"},
      {1, "..jpg", "..png", "UseCurrent", "/out/__"},
  };
  for (const Case& c : cases) {
    // The current photo and the number 7 are the same for every row, hence "current" and
    // "BatchFile7" in the expected paths.
    BatchOutputParts parts{"/out", c.foreground, c.background, c.settings, "/photos/current.jpg", 7};
    EXPECT_EQ(batchOutputPath(c.style, parts), c.expected)
        << "style " << c.style << ": " << c.foreground << " " << c.background << " " << c.settings;
  }
}

TEST(BatchNaming, OutputTypes) {
  EXPECT_STREQ(batchOutputExtension(1), ".jpg");
  EXPECT_STREQ(batchOutputExtension(2), ".png");
  EXPECT_STREQ(batchOutputExtension(3), ".tif");
  // A type outside 1 to 3, here 0, falls back to JPEG.
  EXPECT_STREQ(batchOutputExtension(0), ".jpg");
  EXPECT_EQ(batchOutputType(0), 1);
  EXPECT_EQ(batchOutputType(3), 3);
}

TEST(BatchNaming, BaseNames) {
  EXPECT_EQ(baseName("/a/b/IMG_1.JPG"), "IMG_1");
  EXPECT_EQ(baseName("Beach.old.png"), "Beach.old");
  EXPECT_EQ(baseName("noext"), "noext");
  // The cut is at the last dot, so "...jpg" leaves "..", which becomes "__". A name with anything
  // besides dots keeps them, as "a..jpg" gives "a.", and ".hidden" stays whole because cutting it
  // would leave nothing.
  EXPECT_EQ(baseName("/in/...jpg"), "__");
  EXPECT_EQ(baseName("..plv"), "_");
  EXPECT_EQ(baseName("/in/..."), "__");
  EXPECT_EQ(baseName(".hidden"), ".hidden");
  EXPECT_EQ(baseName("a..jpg"), "a.");
}

// Dot components are worked out first: /out/a/../../b is really /b. The folder must be absolute,
// does not lie inside itself, and must match by whole components, so /outer is not in /out while
// the plain name ..a is.
TEST(BatchNaming, PathsInsideTheOutputFolder) {
  struct Case {
    const char* path;
    const char* folder;
    bool inside;
  } cases[] = {
      {"/out/a", "/out", true},   {"/out/a/b", "/out/", true},       {"/out/./a", "/out", true},
      {"/out/..", "/out", false}, {"/out/a/../../b", "/out", false}, {"/out", "/out", false},
      {"/out/", "/out", false},   {"/outer/a", "/out", false},       {"/out/a", "out", false},
      {"~/x/a", "~/x", false},    {"/out/..a", "/out", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(liesInsideFolder(c.path, c.folder), c.inside) << c.path << " in " << c.folder;
}

}  // namespace
}  // namespace plovik
