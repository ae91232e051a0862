/*
 * Checks that SystemInfo loads the label icons and sketch textures that seedFirstStart copied into
 * a temporary home, with the expected sizes, byte order and pixel values. SetUp seeds the files
 * before a test runs, and the test then constructs a new SystemInfo and reads its image fields
 * directly. The last test damages one file at a time and puts its bytes back, so that each round
 * starts from a full set.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "model/settings/FirstStart.h"
#include "model/composition/SystemInfo.h"
#include "support/BundledResources.h"
#include "support/Files.h"
#include "support/TempHome.h"

namespace fs = std::filesystem;

namespace plovik {
namespace {

struct LabelIconsTexturesTest : test::TempHomeTest {
  void SetUp() override { seedFirstStart(test::writeBundledResources(temp_.root() / "bundled").string()); }
};

TEST_F(LabelIconsTexturesTest, IconsLoadAsPremultipliedRgbaWithTheirSize) {
  auto composition = std::make_unique<SystemInfo>();
  const PixelBufferPtr& edit = composition->pTextIconEdit;
  ASSERT_TRUE(edit);
  EXPECT_EQ(composition->iTextIconWidth, 5);
  EXPECT_EQ(composition->iTextIconHeight, 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) {
      // Four bytes make a pixel, so x = 2 starts 8 bytes into its row. A colour channel may be off
      // by 1 from rounding, but alpha must be exactly 128.
      const std::uint8_t* pixel = edit->row(y) + 4 * x;
      EXPECT_NEAR(pixel[0], 100, 1);
      EXPECT_NEAR(pixel[1], 50, 1);
      EXPECT_NEAR(pixel[2], 25, 1);
      EXPECT_EQ(pixel[3], 128);
    }
  ASSERT_TRUE(composition->pTextIconDelete);
  EXPECT_EQ(composition->pTextIconDelete->width(), 4);
}

TEST_F(LabelIconsTexturesTest, TexturesLoadWithRowsOfExactlyWidthTimesFourBytes) {
  auto composition = std::make_unique<SystemInfo>();
  for (const PixelBufferPtr& texture :
       {composition->pPencil2, composition->pPencil, composition->pLightParchment}) {
    ASSERT_TRUE(texture);
    ASSERT_EQ(texture->width(), 5);
    ASSERT_EQ(texture->height(), 4);
    EXPECT_EQ(texture->stride(), 20u);
    // Odd-width grey rows are padded when decoded: a wrong stride would shear the rows.
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 5; ++x) {
        // Steps 20 bytes per row by hand instead of calling row(), so padding left between rows
        // shows up as shifted values. In row 2 the grey should be near 50 * 2 + 20 = 120; the
        // tolerance of 3 leaves room for lossy JPEG.
        const std::uint8_t* pixel = texture->data() + 20 * y + 4 * x;
        EXPECT_NEAR(pixel[0], 50 * y + 20, 3) << x << "," << y;
        EXPECT_EQ(pixel[0], pixel[2]);
        EXPECT_EQ(pixel[3], 255);
      }
  }
}

TEST_F(LabelIconsTexturesTest, AMissingOrBrokenFileLeavesOnlyThatOneEmpty) {
  const struct {
    std::string path;
    bool corrupt;
    PixelBufferPtr SystemInfo::*field;
  } cases[] = {
      {labelIconsDir() + "/Edit.png", false, &SystemInfo::pTextIconEdit},
      {labelIconsDir() + "/Delete.png", true, &SystemInfo::pTextIconDelete},
      {sketchTexturesDir() + "/PencilDenseCross.jpg", false, &SystemInfo::pPencil2},
      {sketchTexturesDir() + "/PencilDense.jpg", true, &SystemInfo::pPencil},
      {sketchTexturesDir() + "/lightParchment.jpg", false, &SystemInfo::pLightParchment},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const std::string kept = test::readFileBytes(c.path);
    if (c.corrupt)
      test::writeFileBytes(c.path, "not an image");
    else
      fs::remove(c.path);
    auto composition = std::make_unique<SystemInfo>();
    // Comparing the addresses of the two entries says whether this is the damaged one: only that
    // field may be empty, and the other four must still load.
    for (const auto& other : cases) EXPECT_EQ(!(*composition.*other.field), &other == &c) << other.path;
    if (c.field == &SystemInfo::pTextIconEdit) {
      EXPECT_EQ(composition->iTextIconWidth, 0);
      EXPECT_EQ(composition->iTextIconHeight, 0);
    }
    // Without the old bytes back in place, the next round would run with two damaged files.
    test::writeFileBytes(c.path, kept);
  }
}

}  // namespace
}  // namespace plovik
