#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <vector>

#include "engine/passes/MaskPreview.h"

namespace plovik {
namespace {

struct MaskCase {
  int width, height;
  std::vector<int> expected;  // 255 - matte at each preview pixel, row by row
};

void PrintTo(const MaskCase& c, std::ostream* os) { *os << c.width << "x" << c.height; }

class MaskPreviewTable : public ::testing::TestWithParam<MaskCase> {};

// A 4 x 2 matte whose alphas are 10 x (4 x row + column), under previews of several sizes that are
// partly transparent (a composite with a transparent backdrop).
TEST_P(MaskPreviewTable, SamplesTheMatteByIntegerDivisionIntoAnOpaqueMask) {
  const auto matte = PixelBuffer::create(4, 2);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) matte->row(y)[4 * x + 3] = static_cast<std::uint8_t>(10 * (4 * y + x));
  const auto preview = PixelBuffer::create(GetParam().width, GetParam().height);
  for (std::size_t i = 0; i < preview->byteCount(); i += 4) preview->data()[i + 3] = 200;

  const auto mask = subjectMaskPreview(*matte, *preview);
  ASSERT_TRUE(mask);
  for (int y = 0, n = 0; y < mask->height(); ++y)
    for (int x = 0; x < mask->width(); ++x, ++n) {
      const std::uint8_t* p = mask->row(y) + 4 * x;
      EXPECT_EQ(p[0], GetParam().expected[n]) << x << "," << y;
      EXPECT_EQ(p[1], p[0]);
      EXPECT_EQ(p[2], p[0]);
      EXPECT_EQ(p[3], 255);
    }
  EXPECT_EQ(preview->data()[0], 0) << "the preview itself is left alone";
}

INSTANTIATE_TEST_SUITE_P(Sizes, MaskPreviewTable,
                         ::testing::Values(MaskCase{2, 1, {255, 235}},
                                           MaskCase{3, 2, {255, 245, 235, 215, 205, 195}},
                                           MaskCase{4, 2, {255, 245, 235, 225, 215, 205, 195, 185}}));

}  // namespace
}  // namespace plovik
