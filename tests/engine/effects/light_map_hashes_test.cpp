// The circle's and the cone's generators, byte for byte: hashes of their maps (before the blur)
// recorded from the generators that drew every ring point by point, in order.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/effects/Lighting.h"
#include "model/composition/SystemInfo.h"
#include "support/ByteHashes.h"
#include "support/CompositeFixture.h"

namespace plovik {
namespace {

// One expected map: the size, the six slider values and the recorded hash. The sliders go into the
// composition but the mode does not; it only picks the function that the test calls.
struct LightMapRow {
  const char* name;
  int mode;  // 2 circle, 3 cone
  int width, height;
  int start, end, size, x, y, angle;
  std::uint64_t hash;
};

// GoogleTest finds this through argument-dependent lookup, so it has to stay in the namespace of
// the struct. Without it a failing row would be shown as raw bytes.
void PrintTo(const LightMapRow& row, std::ostream* out) { *out << row.name; }

class LightMapHashes : public ::testing::TestWithParam<LightMapRow> {};

TEST_P(LightMapHashes, MapsKeepTheirBytes) {
  const LightMapRow& row = GetParam();
  auto si = test::compositeComposition(row.width, row.height, 8, 8);
  si->iLightingSliderStartLight = row.start;
  si->iLightingSliderEndLight = row.end;
  si->iLightingSliderSize = row.size;
  si->iLightingSliderXLoc = row.x;
  si->iLightingSliderYLoc = row.y;
  si->iLightingSliderAngle = row.angle;
  PassContext context{*si};
  // Cells no ring reaches keep what they held.
  std::vector<int> map(std::size_t(row.width) * std::size_t(row.height), 3);
  // Only 2 picks the circle and every other value runs the cone, so a row with a further mode
  // needs its own branch here.
  const bool whole = row.mode == 2 ? EffectsLightingCircle(context, map, row.width, row.height)
                                   : EffectsLightingCone(context, map, row.width, row.height);
  ASSERT_TRUE(whole);
  // The hash runs over the ints as they lie in memory, so it depends on their width and byte order
  // as well as their values: 301 x 257 cells of four bytes make 309428 bytes.
  const std::uint64_t hash =
      test::fnv1a(reinterpret_cast<const std::uint8_t*>(map.data()), map.size() * sizeof(int));
  EXPECT_EQ(hash, row.hash) << row.name << " 0x" << std::hex << hash;
}

// The row's name becomes part of the test's name, so it must be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(
    Rows, LightMapHashes,
    ::testing::Values(
        LightMapRow{"CirclePortrait", 2, 2400, 3000, 80, 20, 100, 150, 150, 60, 0xe51bdb2fa547220bull},
        LightMapRow{"CircleOffTheMap", 2, 301, 257, 20, 80, 100, 0, 400, 0, 0x7559f30d845860a6ull},
        LightMapRow{"CircleSmall", 2, 301, 257, 55, 60, 37, 200, 90, 0, 0x95780ca1597a3b14ull},
        LightMapRow{"CircleOneRing", 2, 301, 257, 80, 20, 1, 200, 200, 0, 0x7218ab1d33913273ull},
        LightMapRow{"ConePortrait", 3, 2400, 3000, 80, 20, 100, 150, 150, 60, 0xc9ec0c096851d83full},
        LightMapRow{"ConeTurned", 3, 301, 257, 20, 80, 100, 50, 300, 200, 0x2456e243ae6638a6ull},
        LightMapRow{"ConeLevel", 3, 301, 257, 70, 30, 64, 100, 100, 0, 0xa26280bb3743f086ull},
        LightMapRow{"ConeSteep", 3, 257, 301, 90, 10, 150, 120, 60, 271, 0x21c6cdec8dd0187full},
        LightMapRow{"ConeOneStep", 3, 301, 257, 80, 20, 1, 100, 100, 45, 0x13d40d1aa2b75e30ull}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace plovik
