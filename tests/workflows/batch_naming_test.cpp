/*
 * Checks how a batch run names its output files. A table of cases feeds style numbers and name
 * parts to batchOutputPath, which returns a path without an extension, and two further tests cover
 * the extension lookup and the base-name helper that strips folder and suffix.
 */
#include <gtest/gtest.h>

#include "workflows/BatchNaming.h"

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
  // "UseCurrent" adds nothing to the result. Style 0 joins base names as style 1 does, and style 3
  // turns background and settings into folders, dropping the level of an unset one.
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
  };
  for (const Case& c : cases) {
    BatchOutputParts parts{"/out", c.foreground, c.background, c.settings, "/photos/current.jpg", 7};
    EXPECT_EQ(batchOutputPath(c.style, parts), c.expected)
        << "style " << c.style << ": " << c.foreground << " " << c.background << " " << c.settings;
  }
}

TEST(BatchNaming, OutputTypes) {
  EXPECT_STREQ(batchOutputExtension(1), ".jpg");
  EXPECT_STREQ(batchOutputExtension(2), ".png");
  EXPECT_STREQ(batchOutputExtension(3), ".tif");
  // Type 0 falls back to JPEG, in the extension and in the normalised type below.
  EXPECT_STREQ(batchOutputExtension(0), ".jpg");
  EXPECT_EQ(batchOutputType(0), 1);
  EXPECT_EQ(batchOutputType(3), 3);
}

TEST(BatchNaming, BaseNames) {
  EXPECT_EQ(baseName("/a/b/IMG_1.JPG"), "IMG_1");
  // Just the last suffix goes, so "Beach.old" keeps its inner dot.
  EXPECT_EQ(baseName("Beach.old.png"), "Beach.old");
  EXPECT_EQ(baseName("noext"), "noext");
}

}  // namespace
}  // namespace plovik
