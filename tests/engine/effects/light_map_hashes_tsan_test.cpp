// The sheet's, the circle's and the cone's maps byte for byte (before the blur), on one thread and with
// the whole team of eight at once: hashes recorded from the generators that drew every line and ring
// point by point, in order, on one thread. Under the race detector the bands drawn side by side must
// write nothing in common.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "engine/effects/Lighting.h"
#include "platform/RowTeam.h"
#include "support/ByteHashes.h"
#include "support/CompositeFixture.h"

namespace plovik {
namespace {

struct LightMapRow {
  const char* name;
  int mode;  // 1 sheet, 2 circle, 3 cone
  int width, height;
  int start, end, size, x, y, angle;
  std::uint64_t hash;
};

void PrintTo(const LightMapRow& row, std::ostream* out) { *out << row.name; }

const LightMapRow kRows[] = {
    {"SheetPortrait", 1, 2400, 3000, 80, 20, 100, 150, 150, 30, 0x7a4d3bcbf6cf7c4dull},
    {"SheetUpAndLeft", 1, 301, 257, 20, 80, 100, 0, 0, 120, 0x545ff5221830430eull},
    {"SheetFromBottomRight", 1, 257, 301, 90, 10, 100, 0, 0, 200, 0x8b17b85d242fcf8aull},
    {"SheetFromTopRight", 1, 301, 257, 55, 60, 100, 0, 0, 300, 0x87f39f7973024f31ull},
    {"SheetSteep", 1, 301, 257, 80, 20, 100, 0, 0, 85, 0xca388e807e43201ull},
    {"SheetShallow", 1, 301, 257, 80, 20, 100, 0, 0, 5, 0x8d35efc5a38f13e0ull},
    {"SheetDown", 1, 301, 257, 80, 20, 100, 0, 0, 3, 0xf67bbe90db08e3e0ull},
    {"SheetUp", 1, 301, 257, 80, 20, 100, 0, 0, 183, 0x94766960a85260bull},
    {"SheetRight", 1, 301, 257, 80, 20, 100, 0, 0, 88, 0x12f351a26b9c9f97ull},
    {"SheetLeft", 1, 301, 257, 80, 20, 100, 0, 0, 270, 0x92c2a9a07c0fc75cull},
    {"SheetOnePixel", 1, 1, 1, 80, 20, 100, 0, 0, 45, 0x4d25767f9dce13f5ull},
    {"CirclePortrait", 2, 2400, 3000, 80, 20, 100, 150, 150, 60, 0xe51bdb2fa547220bull},
    {"CircleOffTheMap", 2, 301, 257, 20, 80, 100, 0, 400, 0, 0x7559f30d845860a6ull},
    {"CircleSmall", 2, 301, 257, 55, 60, 37, 200, 90, 0, 0x95780ca1597a3b14ull},
    {"CircleOneRing", 2, 301, 257, 80, 20, 1, 200, 200, 0, 0x7218ab1d33913273ull},
    {"ConePortrait", 3, 2400, 3000, 80, 20, 100, 150, 150, 60, 0xc9ec0c096851d83full},
    {"ConeTurned", 3, 301, 257, 20, 80, 100, 50, 300, 200, 0x2456e243ae6638a6ull},
    {"ConeLevel", 3, 301, 257, 70, 30, 64, 100, 100, 0, 0xa26280bb3743f086ull},
    {"ConeSteep", 3, 257, 301, 90, 10, 150, 120, 60, 271, 0x21c6cdec8dd0187full},
    {"ConeOneStep", 3, 301, 257, 80, 20, 1, 100, 100, 45, 0x13d40d1aa2b75e30ull},
};

// The row's map drawn on up to `threads` threads, all of them from the start, hashed.
std::uint64_t lightMapHash(const LightMapRow& row, int threads) {
  auto si = test::compositeComposition(row.width, row.height, 8, 8);
  const LightingSettings light{row.mode, row.start, row.end, row.angle, row.size, row.x, row.y, {}};
  PassContext context{*si};
  // Cells no line or ring reaches keep what they held.
  std::vector<int> map(std::size_t(row.width) * std::size_t(row.height), 3);
  setFullRowTeam(true);
  const bool whole = row.mode == 1 ? EffectsLightingSheet(context, light, map, row.width, row.height, threads)
                     : row.mode == 2
                         ? EffectsLightingCircle(context, light, map, row.width, row.height, threads)
                         : EffectsLightingCone(context, light, map, row.width, row.height, threads);
  setFullRowTeam(false);
  EXPECT_TRUE(whole);
  return test::fnv1a(reinterpret_cast<const std::uint8_t*>(map.data()), map.size() * sizeof(int));
}

class LightMapHashes : public ::testing::TestWithParam<LightMapRow> {};

TEST_P(LightMapHashes, MapsKeepTheirBytes) {
  const LightMapRow& row = GetParam();
  for (int threads : {1, 8}) {
    const std::uint64_t hash = lightMapHash(row, threads);
    EXPECT_EQ(hash, row.hash) << row.name << " at " << threads << " threads: 0x" << std::hex << hash;
  }
}

INSTANTIATE_TEST_SUITE_P(Rows, LightMapHashes, ::testing::ValuesIn(kRows),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace plovik
