// The skin smoothing's vector box blurs give the bytes of the general blurs of Blurs.h on every vector
// target: pictures narrower than a vector, radii past the picture, strips with a ragged end, and the
// longest lines, whose sums sit just below a whole quotient.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "engine/effects/Blurs.h"
#include "engine/effects/SkinBlurs.h"
#include "hwy/targets.h"

namespace plovik {
namespace {

struct BlurCase {
  const char* name;
  int width, height, radius;
};

const BlurCase kCases[] = {
    {"OnePixel", 1, 1, 3},
    {"RadiusPastThePicture", 5, 3, 9},
    {"NarrowerThanAVector", 3, 40, 2},
    {"RaggedStrips", 301, 67, 37},
    {"TallerThanWide", 70, 301, 5},
    {"LongestRow", kLongestSkinBlurLine, 1, kLongestSkinBlurLine},
    {"LongestColumn", 1, kLongestSkinBlurLine, kLongestSkinBlurLine},
};

// Random levels; on a longest line every level is 255 but one, 254, so that a window of the whole line
// sums to one below a whole multiple of its count.
template <typename T>
std::vector<T> levels(const BlurCase& c, int perPixel) {
  std::vector<T> values(std::size_t(c.width) * std::size_t(c.height) * std::size_t(perPixel));
  const bool longest = c.width == kLongestSkinBlurLine || c.height == kLongestSkinBlurLine;
  std::mt19937 random(7);
  for (T& v : values) v = T(longest ? 255 : random() % 256);
  if (longest) values[values.size() / 2] = 254;
  return values;
}

class SkinBlurs : public ::testing::TestWithParam<BlurCase> {
 protected:
  // Runs check on every vector target the engine was built for and this processor runs.
  template <typename Check>
  void onEveryTarget(Check check) {
    struct Release {
      ~Release() { hwy::SetSupportedTargetsForTest(0); }
    } release;
    for (const std::int64_t target : hwy::SupportedAndGeneratedTargets()) {
      hwy::SetSupportedTargetsForTest(target);
      SCOPED_TRACE(hwy::TargetName(target));
      check();
    }
  }
};

TEST_P(SkinBlurs, ColoursAreThoseOfGaussBlur4) {
  const BlurCase& c = GetParam();
  const std::vector<std::uint8_t> source = levels<std::uint8_t>(c, 4);
  std::vector<std::uint8_t> expected = source, scratch(source.size());
  gaussBlur_4(expected.data(), scratch.data(), c.width, c.height, c.radius);
  onEveryTarget([&] {
    std::vector<std::uint8_t> work(source.size()), result(source.size());
    const std::vector<std::uint8_t> before = source;
    threeColourBoxBlurs(source.data(), work.data(), result.data(), c.width, c.height, c.radius);
    EXPECT_EQ(source, before) << "the source was written";
    for (std::size_t i = 0; i < result.size(); ++i) {
      if (i % 4 == 3) continue;
      ASSERT_EQ(int(result[i]), int(expected[i])) << "byte " << i;
    }
  });
}

TEST_P(SkinBlurs, WeightPassesAreThoseOfTheIntegerBoxBlur) {
  const BlurCase& c = GetParam();
  const std::vector<std::int32_t> in = levels<std::int32_t>(c, 1);
  std::vector<std::int32_t> rows(in.size()), columns(in.size());
  ASSERT_TRUE(boxBlurH_Int(in.data(), rows.data(), c.width, c.height, c.radius));
  ASSERT_TRUE(boxBlurT_Int(in.data(), columns.data(), c.width, c.height, c.radius));
  onEveryTarget([&] {
    std::vector<std::int32_t> out(in.size());
    ASSERT_TRUE(weightRowsBlur(in.data(), out.data(), c.width, c.height, c.radius));
    EXPECT_EQ(out, rows);
    ASSERT_TRUE(weightColumnsBlur(in.data(), out.data(), c.width, c.height, c.radius));
    EXPECT_EQ(out, columns);
  });
}

INSTANTIATE_TEST_SUITE_P(Pictures, SkinBlurs, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SkinBlurs, AStoppedPassStopsBeforeItsLines) {
  const std::vector<std::int32_t> in(64 * 64, 200);
  std::vector<std::int32_t> out(in.size(), -1);
  const StopTest stopped = [] { return true; };
  EXPECT_FALSE(weightRowsBlur(in.data(), out.data(), 64, 64, 5, stopped));
  EXPECT_FALSE(weightColumnsBlur(in.data(), out.data(), 64, 64, 5, stopped));
  EXPECT_EQ(out, std::vector<std::int32_t>(in.size(), -1));
}

}  // namespace
}  // namespace plovik
