/*
 * Checks the generated pictures: equal arguments must give equal bytes, another seed must give
 * other bytes, and the mask must agree with the colours. The parameterised test runs once for a
 * green and once for a blue screen, sorts the pixels by mask value and counts in which groups the
 * key channel dominates. The remaining tests look at the spread of the backdrop's brightness and
 * at pictures of one or two pixels.
 */
#include <gtest/gtest.h>

#include "support/TestImages.h"

namespace plovik::testimages {
namespace {

bool sameBytes(const QImage& a, const QImage& b) {
  if (a.size() != b.size() || a.format() != b.format()) return false;
  for (int y = 0; y < a.height(); ++y)
    if (std::memcmp(a.constScanLine(y), b.constScanLine(y), static_cast<std::size_t>(a.bytesPerLine())) != 0)
      return false;
  return true;
}

TEST(TestImages, SameSeedSamePixelsOtherSeedOtherPixels) {
  const Portrait first = portrait(120, 160, 7), again = portrait(120, 160, 7), other = portrait(120, 160, 8);
  EXPECT_TRUE(sameBytes(first.image, again.image));
  EXPECT_TRUE(sameBytes(first.mask, again.mask));
  EXPECT_FALSE(sameBytes(first.image, other.image));
  EXPECT_TRUE(sameBytes(scene(90, 60, 3), scene(90, 60, 3)));
  EXPECT_FALSE(sameBytes(scene(90, 60, 3), scene(90, 60, 4)));
}

// key is the byte offset of the screen's channel in a four-byte pixel and must agree with screen:
// 1 for green, 2 for blue.
struct ScreenCase {
  Screen screen;
  int key;
};

class PortraitScreen : public ::testing::TestWithParam<ScreenCase> {};

// The mask tells the truth: where it says backdrop the key channel dominates, where it says subject
// it does not, and soft edges and strands give partial values.
TEST_P(PortraitScreen, MaskMatchesThePicture) {
  const auto [screen, key] = GetParam();
  const Portrait p = portrait(200, 260, 11, screen);
  ASSERT_EQ(p.image.size(), QSize(200, 260));
  ASSERT_EQ(p.mask.size(), QSize(200, 260));
  int backdrop = 0, subject = 0, partial = 0, keyedBackdrop = 0, keyedSubject = 0;
  for (int y = 0; y < p.image.height(); ++y) {
    const std::uint8_t* row = p.image.constScanLine(y);
    const std::uint8_t* mask = p.mask.constScanLine(y);
    for (int x = 0; x < p.image.width(); ++x) {
      const std::uint8_t* px = row + 4 * x;
      EXPECT_EQ(px[3], 255);
      // 3 - key picks the other one of channels 1 and 2. On a green screen (60, 180, 70) is keyed,
      // since 180 exceeds both 60 + 40 and 70 + 40; (60, 105, 70) is not, since 105 stays below
      // 110.
      const bool keyed = px[key] > px[0] + 40 && px[key] > px[3 - key] + 40;
      if (mask[x] == 0) {
        ++backdrop;
        keyedBackdrop += keyed;
      } else if (mask[x] == 255) {
        ++subject;
        keyedSubject += keyed;
      } else {
        ++partial;
      }
    }
  }
  EXPECT_GT(backdrop, 200 * 260 / 5);
  EXPECT_GT(subject, 200 * 260 / 5);
  EXPECT_GT(partial, 300);
  EXPECT_EQ(keyedBackdrop, backdrop);
  EXPECT_LT(keyedSubject, subject / 50);
}

INSTANTIATE_TEST_SUITE_P(Screens, PortraitScreen,
                         ::testing::Values(ScreenCase{Screen::Green, 1}, ScreenCase{Screen::Blue, 2}));

TEST(TestImages, BackdropLightIsUneven) {
  const Portrait p = portrait(300, 200, 5);
  int darkest = 255, brightest = 0;
  for (int y = 0; y < p.image.height(); y += 4) {
    for (int x = 0; x < p.image.width(); x += 4) {
      // With no pure backdrop at all the difference below would be 0 - 255 = -255, so the test
      // cannot pass by finding nothing.
      if (p.mask.constScanLine(y)[x] != 0) continue;
      const int green = p.image.constScanLine(y)[4 * x + 1];
      darkest = std::min(darkest, green);
      brightest = std::max(brightest, green);
    }
  }
  EXPECT_GT(brightest - darkest, 20);
}

TEST(TestImages, TinySizesWork) {
  EXPECT_EQ(portrait(1, 1, 1).image.size(), QSize(1, 1));
  EXPECT_EQ(scene(1, 2, 1).size(), QSize(1, 2));
}

}  // namespace
}  // namespace plovik::testimages
