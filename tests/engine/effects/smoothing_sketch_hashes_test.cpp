// The sketch looks, the skin smoothing, the global smoothing and the reflection, byte for byte: each row
// holds the hash of the combined buffer an effect leaves on the composite of a generated 8 x 10 inch
// portrait at 300 dpi (2400 x 3000) over a scene, recorded from the effects as they stood before their
// passes were made faster. A row may change only with a deliberate change of the effect's rule.
//
// Every row holds at one thread, and at eight on each vector target the engine was built for and this
// processor runs. At this size the passes share their rows out to a team: the stop test, which every
// thread of a team asks, sees more than one thread, so the eight-thread runs compare a real split of
// the rows with the one-thread order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <ostream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/keying/BackdropEstimate.h"
#include "engine/effects/GlobalSmoothing.h"
#include "engine/effects/Reflection.h"
#include "engine/effects/Sketch.h"
#include "engine/effects/SkinSmoothing.h"
#include "hwy/targets.h"
#include "platform/Random.h"
#include "platform/RowTeam.h"
#include "support/ByteHashes.h"
#include "support/CombinedPortrait.h"

namespace plovik {
namespace {

constexpr int kWidth = 2400, kHeight = 3000, kPreviewWidth = 490, kPreviewHeight = 612, kDpi = 300;
constexpr std::uint32_t kSeed = 11;

// The composite the effects start from, kept for the whole program: it takes a while to make.
struct Composite {
  std::unique_ptr<SystemInfo> si;
  std::vector<std::uint8_t> bytes;

  Composite()
      : si(test::compositeComposition(kWidth, kHeight, kPreviewWidth, kPreviewHeight)),
        bytes(test::combinePortraitOverScene(*si, kSeed, kDpi)) {}
};

Composite& composite() {
  static Composite c;
  return c;
}

// Runs an effect on the composite's combined buffer at a thread count, with a stop test that never
// stops.
using Effect = std::function<void(SystemInfo&, std::uint8_t* combined, int threads, const StopTest&)>;

void sketch(SystemInfo& si, std::uint8_t* combined, int type, const StopTest& stop) {
  si.iCartoonEffectType = type;
  si.iSliderCartoonEffectsWidth = 10;
  si.iSliderCartoonEffectSmoothing = 40;
  si.iSliderCartoonDespeckle = type == 1 ? 2 : 0;
  Sketch(si, combined, kWidth, kHeight, kDpi, stop);
  si.iCartoonEffectType = 0;
}

void skinSmoothing(SystemInfo& si, std::uint8_t* combined, int noise, const StopTest& stop) {
  si.iColorDelta = 100, si.iNumberOfSamples = 80, si.iRedRequired = 20, si.iMakeup = 30;
  si.bComputeSkinColor = true;
  si.iSmoothNoise = noise;
  plovik::srand(7);
  SoftenMac(si, si.pForegroundBitmapInfo->pBitmapData->data(),
            si.pForegroundBitmapInfo->pBitmapDataLowRes->data(), combined, 1, stop);
}

struct HashRow {
  const char* name;
  Effect effect;
  // Whether the effect asks the stop test from its teams; the reflection asks the context instead.
  bool asksStop;
  std::uint64_t hash;
};

void PrintTo(const HashRow& row, std::ostream* os) { *os << row.name; }

// clang-format off
const HashRow kRows[] = {
    {"CartoonDespeckle2", [](SystemInfo& si, std::uint8_t* c, int, const StopTest& s) { sketch(si, c, 1, s); },
     true, 0xc7a11740db4a0e87},
    {"PencilSketch", [](SystemInfo& si, std::uint8_t* c, int, const StopTest& s) { sketch(si, c, 2, s); },
     true, 0xdb8bd7e7c884c220},
    {"SkinSmoothing", [](SystemInfo& si, std::uint8_t* c, int, const StopTest& s) { skinSmoothing(si, c, 0, s); },
     true, 0x86bba7d1c7c8f3b8},
    {"SkinSmoothingNoise", [](SystemInfo& si, std::uint8_t* c, int, const StopTest& s) { skinSmoothing(si, c, 1, s); },
     true, 0xcea653472f14da06},
    {"GlobalSmoothingFull",
     [](SystemInfo&, std::uint8_t* c, int, const StopTest& s) { FastGlobalImageSmoothing(c, kWidth, kHeight, kDpi, 1000, s); },
     true, 0x33ff55e171d4cf5c},
    {"Reflection",
     [](SystemInfo& si, std::uint8_t*, int threads, const StopTest&) {
       si.bHaveReflection = true;
       baseRed = si.baseRed, baseGreen = si.baseGreen, baseBlue = si.baseBlue;
       PassContext context{si};
       AddReflection(context, Resolution::Full, threads);
       si.bHaveReflection = false;
     },
     false, 0x167dac214a59133d},
};
// clang-format on

struct Outcome {
  std::uint64_t hash = 0;
  std::size_t threadsSeen = 0;
};

Outcome runAt(const HashRow& row, int threads) {
  Composite& c = composite();
  PixelBuffer& combined = *c.si->pCombinedBitmapInfo->pBitmapData;
  std::copy(c.bytes.begin(), c.bytes.end(), combined.data());
  std::mutex mutex;
  std::set<std::thread::id> seen;
  const StopTest watch = [&] {
    std::lock_guard lock(mutex);
    seen.insert(std::this_thread::get_id());
    return false;
  };
  const int before = rowThreads();
  setRowThreads(threads);
  row.effect(*c.si, combined.data(), threads, watch);
  setRowThreads(before);
  return {test::fnv1a(combined.data(), combined.byteCount()), seen.size()};
}

std::string hex(std::uint64_t h) {
  char text[32];
  std::snprintf(text, sizeof text, "0x%016llx", (unsigned long long)h);
  return text;
}

class EffectHashes : public ::testing::TestWithParam<HashRow> {};

TEST_P(EffectHashes, OneThreadAndEightOnEveryTargetGiveTheRecordedBytes) {
  const HashRow& row = GetParam();
  EXPECT_EQ(hex(runAt(row, 1).hash), hex(row.hash)) << "one thread";
  struct Release {
    ~Release() { hwy::SetSupportedTargetsForTest(0); }
  } release;
  for (const std::int64_t target : hwy::SupportedAndGeneratedTargets()) {
    hwy::SetSupportedTargetsForTest(target);
    const Outcome eight = runAt(row, 8);
    EXPECT_EQ(hex(eight.hash), hex(row.hash)) << "eight threads, " << hwy::TargetName(target);
    if (row.asksStop) {
      EXPECT_GT(eight.threadsSeen, 1u) << "the rows were not shared out";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Effects, EffectHashes, ::testing::ValuesIn(kRows),
                         [](const auto& info) { return std::string(info.param.name); });

// The composite itself: when it changes, the table above must be recorded anew from effects known to
// be unchanged.
TEST(EffectHashes, TheCompositeIsTheOneTheTableWasRecordedFrom) {
  EXPECT_EQ(hex(test::fnv1a(composite().bytes.data(), composite().bytes.size())), hex(0xf157960ea70ac3c1));
}

}  // namespace
}  // namespace plovik
