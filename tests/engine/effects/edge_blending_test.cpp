#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <numeric>
#include <ostream>
#include <string>
#include <vector>

#include "engine/compositing/Combine.h"
#include "engine/effects/EdgeBlending.h"
#include "support/CompositeFixture.h"
#include "support/SizedComposition.h"

namespace plovik {
namespace {

// Lines side by side, each the same: more than one strip of the column pass.
constexpr int kAcross = 40;

struct EdgeCase {
  std::string name;
  bool alongColumns;          // the line runs down each column, else along each row
  std::vector<int> matte;     // along the line
  std::vector<int> grey;      // composite levels along the line
  std::vector<int> expected;  // levels after blending
  std::function<void(SystemInfo&)> setUp;
};

void PrintTo(const EdgeCase& c, std::ostream* os) { *os << c.name; }

std::vector<int> repeat(std::initializer_list<std::pair<int, int>> runs) {
  std::vector<int> out;
  for (const auto& [count, value] : runs) out.insert(out.end(), std::size_t(count), value);
  return out;
}

const std::vector<int> kBlackToWhite = repeat({{10, 0}, {10, 255}});
const std::vector<int> kWhiteToBlack = repeat({{10, 255}, {10, 0}});
// Centres 9, 10 and 11 blend (8 sees matte 0 on its subject side); the last, from the means 25.5 and
// 255, writes columns 9 to 13.
const std::vector<int> kBlackToWhiteBlended =
    repeat({{9, 0}, {1, 25}, {1, 82}, {1, 140}, {1, 197}, {7, 255}});
// Centres 8, 9 and 10; the last ramp runs from 255 to 0 over columns 8 to 12.
const std::vector<int> kWhiteToBlackBlended = repeat({{9, 255}, {1, 191}, {1, 127}, {1, 63}, {8, 0}});
// Levels ten apart, so that every centre shows in what it writes.
const std::vector<int> kTens = {0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110};
const std::vector<int> kSteppedMatte = {0, 0, 100, 200, 200, 255, 255, 255, 255, 255, 255, 255};

void transparent(SystemInfo& si) { si.bOutputTransparency = true; }
void silhouetteOutput(SystemInfo& si) { si.iForegroundOutputMode = 4; }

const EdgeCase kEdgeCases[] = {
    {"BlackToWhiteAlongRows", false, kBlackToWhite, kBlackToWhite, kBlackToWhiteBlended, {}},
    {"BlackToWhiteDownColumns", true, kBlackToWhite, kBlackToWhite, kBlackToWhiteBlended, {}},
    {"WhiteToBlackAlongRows", false, kWhiteToBlack, kWhiteToBlack, kWhiteToBlackBlended, {}},
    {"WhiteToBlackDownColumns", true, kWhiteToBlack, kWhiteToBlack, kWhiteToBlackBlended, {}},
    // Along a row centres 3 and 4 blend: 3 writes column 1 (the weighted mean 40 / 6 of columns 0 to 2),
    // 4 writes columns 2 to 6 from 10 to 70. Down a column only centre 4 does.
    {"SteppedMatteAlongRows",
     false,
     kSteppedMatte,
     kTens,
     {0, 6, 10, 25, 40, 55, 70, 70, 80, 90, 100, 110},
     {}},
    {"SteppedMatteDownColumns",
     true,
     kSteppedMatte,
     kTens,
     {0, 10, 10, 25, 40, 55, 70, 70, 80, 90, 100, 110},
     {}},
    // Every crossing near column 10 sees the matte of 100 at column 13 on its subject side.
    {"ThinSubjectIsLeftAlone",
     false,
     [] {
       auto m = kBlackToWhite;
       m[13] = 100;
       return m;
     }(),
     kBlackToWhite,
     kBlackToWhite,
     {}},
    {"MatteNeverAbove200", false, repeat({{10, 0}, {10, 200}}), kBlackToWhite, kBlackToWhite, {}},
    // c = 200 000 000: every ramp spans the whole line at its middle; the last, at column 11, runs
    // from 255 / 66 to 255.
    {"AHugeHalfWidthEvensTheLine", false, kBlackToWhite, kBlackToWhite, repeat({{20, 129}}),
     [](SystemInfo& si) { si.iBlendEdges = 2000000000; }},
    {"TransparentOutput", false, kBlackToWhite, kBlackToWhite, kBlackToWhite, transparent},
    {"SilhouetteOutputIsTransparentToo", false, kBlackToWhite, kBlackToWhite, kBlackToWhite,
     silhouetteOutput},
};

class EdgeBlending : public ::testing::TestWithParam<EdgeCase> {};

TEST_P(EdgeBlending, RampsAcrossTheCrossingsAndNothingElse) {
  const EdgeCase& c = GetParam();
  const int length = int(c.matte.size());
  const int w = c.alongColumns ? kAcross : length, h = c.alongColumns ? length : kAcross;
  auto si = test::compositionWithBuffers(w, h, 1, 1);
  si->iOutputImageDPI = 300;
  si->iBlendEdges = 20;  // c = 3 x 20 / 30 = 2
  if (c.setUp) c.setUp(*si);
  PixelBuffer& composite = *si->pCombinedBitmapInfo->pBitmapData;
  PixelBuffer& background = *si->pBackgroundBitmapInfo->pBitmapData;
  const auto along = [&](int x, int y) { return std::size_t(c.alongColumns ? y : x); };
  const auto alpha = [](int x, int y) { return (200 + x + y) % 256; };
  for (int threads : {1, 3}) {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        std::uint8_t* p = composite.row(y) + 4 * x;
        p[0] = p[1] = p[2] = std::uint8_t(c.grey[along(x, y)]);
        p[3] = std::uint8_t(alpha(x, y));
        std::uint8_t* b = background.row(y) + 4 * x;
        b[0] = b[1] = b[2] = 90;
        b[3] = std::uint8_t(c.matte[along(x, y)]);
      }
    const std::vector<std::uint8_t> before(background.data(), background.data() + background.byteCount());

    SmoothHiResEdges(*si, threads);

    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const std::uint8_t* p = composite.row(y) + 4 * x;
        const int level = c.expected[along(x, y)];
        EXPECT_EQ((std::array<int, 4>{p[0], p[1], p[2], p[3]}),
                  (std::array<int, 4>{level, level, level, alpha(x, y)}))
            << "pixel " << x << ',' << y << ", " << threads << " threads";
      }
    EXPECT_TRUE(std::equal(before.begin(), before.end(), background.data())) << "the matte changed";
  }
}

INSTANTIATE_TEST_SUITE_P(Lines, EdgeBlending, ::testing::ValuesIn(kEdgeCases),
                         [](const auto& info) { return info.param.name; });

TEST(EdgeBlending, HalfWidthFromDpiAndSlider) {
  const long long cases[][3] = {{300, 20, 2}, {72, 20, 2},  {600, 20, 4},  {600, 100, 20},
                                {300, 0, 2},  {299, 30, 2}, {300, -50, 2}, {300, 2000000000, 200000000}};
  for (const auto& c : cases)
    EXPECT_EQ(edgeBlendHalfWidth(int(c[0]), int(c[1])), c[2]) << c[0] << " dpi, " << c[1];
}

// A keyed portrait's real seams, blended at one thread and at eight: the same bytes, and seams there were.
TEST(EdgeBlending, OneAndEightThreadsBlendAKeyedPortraitAlike) {
  constexpr int w = 240, h = 300;
  std::vector<std::uint8_t> results[2];
  for (int run = 0; run < 2; ++run) {
    auto si = test::compositeComposition(w, h, w / 4, h / 4);
    test::placePortraitOverScene(*si, 9);
    si->iOutputImageDPI = 300;
    si->iBlendEdges = 40;  // c = 4
    PassContext context{*si};
    ASSERT_TRUE(Combine(context, Resolution::Full));
    const PixelBuffer& composite = *si->pCombinedBitmapInfo->pBitmapData;
    const std::vector<std::uint8_t> keyed(composite.data(), composite.data() + composite.byteCount());
    SmoothHiResEdges(*si, run == 0 ? 1 : 8);
    results[run].assign(composite.data(), composite.data() + composite.byteCount());
    EXPECT_GT(std::inner_product(keyed.begin(), keyed.end(), results[run].begin(), 0, std::plus<>(),
                                 std::not_equal_to<>()),
              w);
  }
  EXPECT_TRUE(results[0] == results[1]);
}

}  // namespace
}  // namespace plovik
