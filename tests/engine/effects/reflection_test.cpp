#include "engine/effects/Reflection.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <variant>
#include <vector>

#include "engine/keying/BackdropEstimate.h"
#include "engine/LayerBuffers.h"
#include "engine/PixelBytes.h"
#include "engine/keying/PixelKeyer.h"
#include "platform/Random.h"
#include "platform/RowTeam.h"
#include "support/CompositeFixture.h"
#include "support/PacedRowTeam.h"
#include "support/TestImages.h"

namespace plovik {
namespace {

constexpr int kW = 40, kH = 100;
// With the defaults the axis is row 70 (30 % of 100 above the bottom), the scale 0.75, the skew 0.25
// and the ripple 0 (trunc(20 x 100 x 6 / 35000)).
constexpr int kAxis = 70;
constexpr int kBackR = 40, kBackK = 135, kBackO = 20;
// The subject: columns 5 to 34, rows 40 to 69, red well above green (a subject without a search),
// each pixel a colour of its own.
constexpr int kSubjectLeft = 5, kSubjectRight = 34, kSubjectTop = 40, kSubjectBottom = 69;
const Bytes kScene{100, 160, 220, 255};
const Bytes kMarker{7, 8, 9, 255};

void paintSubject(PixelBuffer& b, const std::function<std::array<int, 3>(int, int)>& colour) {
  for (int y = kSubjectTop; y <= kSubjectBottom; ++y)
    for (int x = kSubjectLeft; x <= kSubjectRight; ++x) {
      const std::array<int, 3> c = colour(x, y);
      std::uint8_t* p = b.row(y) + 4 * x;
      p[0] = std::uint8_t(c[0]), p[1] = std::uint8_t(c[1]), p[2] = std::uint8_t(c[2]), p[3] = 255;
    }
}

std::array<int, 3> distinctRed(int x, int y) { return {150 + x, 60, 40 + (y - kSubjectTop)}; }

std::unique_ptr<SystemInfo> reflectionComposition() {
  auto si = test::compositeComposition(kW, kH, kW, kH);
  test::setUniformBackdrop(*si, kBackR, kBackK, kBackO);
  for (Resolution r : {Resolution::Full, Resolution::Preview}) {
    test::fillBuffer(*layerBuffer(*si, Layer::Foreground, r).pixels, kBackR, kBackK, kBackO);
    paintSubject(*layerBuffer(*si, Layer::Foreground, r).pixels, distinctRed);
    test::fillBuffer(*layerBuffer(*si, Layer::Background, r).pixels, kScene[0], kScene[1], kScene[2]);
    test::fillBuffer(*layerBuffer(*si, Layer::Combined, r).pixels, kMarker[0], kMarker[1], kMarker[2]);
  }
  si->bHaveReflection = true;
  baseRed = kBackR, baseGreen = kBackK, baseBlue = kBackO;
  si->iCurrentThreadCount = si->iNewThreadCount.load();
  return si;
}

// What a probed pixel must hold.
// The keyed foreground pixel (column, row) blended by the transparency over the scene, then by the
// ripple with weight over the marker.
struct Mirror {
  int column, row;
  double weight = 1;
};
struct Same {  // the combined pixel (x, y) after the call
  int x, y;
};
using Expected = std::variant<Bytes, Mirror, Same>;

struct Probe {
  int x, y;
  Expected expected;
  Layer layer = Layer::Combined;
};

struct ReflectionCase {
  const char* name;
  std::function<void(SystemInfo&)> setUp;
  Resolution resolution;
  std::vector<Probe> probes;
};

void PrintTo(const ReflectionCase& c, std::ostream* os) { *os << c.name; }

void opaque(SystemInfo& si) { si.iSliderReflectionTransparency = 100; }

const ReflectionCase kCases[] = {
    // Row 80: U = (101 - 30 - 80) / 0.75 = -12, so row 69 - 12 = 57 and column x + (-14) x 0.25.
    {"OpaqueReflectionReadsRow57ThreeColumnsLeft",
     opaque,
     Resolution::Full,
     {{20, 80, Mirror{17, 57}},
      {10, 80, Mirror{7, 57}},
      {20, 71, Mirror{20, 69}},
      {20, 99, kScene},
      {2, 80, kScene},
      {20, 69, kMarker},
      {2, 70, kMarker}}},
    // Row 90: U = -25.33, so row trunc(43.67 + 0.5) and column trunc(23.17 + 0.5).
    {"DefaultTransparencyBlendsSixtyPercent",
     {},
     Resolution::Full,
     {{20, 80, Mirror{17, 57}}, {30, 90, Mirror{23, 44}}}},
    {"TransparencyZeroShowsTheAdjustedBackground",
     [](SystemInfo& si) { si.iSliderReflectionTransparency = 0; },
     Resolution::Full,
     {{20, 80, kScene}, {2, 90, kScene}, {20, 60, kMarker}}},
    {"PartialSubjectIsNotReflected",
     [](SystemInfo& si) {
       paintSubject(*si.pForegroundBitmapInfo->pBitmapData, [](int, int) { return std::array{70, 117, 50}; });
       opaque(si);
     },
     Resolution::Full,
     {{20, 80, kScene}, {20, 90, kScene}}},
    {"ScaleZeroReflectsNothing",
     [](SystemInfo& si) {
       si.iSliderReflectionScale = 0;
       opaque(si);
     },
     Resolution::Full,
     {{20, 80, kScene}, {20, 71, kScene}, {20, 70, kMarker}}},
    // Ripple 0: the axis row takes row 71 where a reflection lies under it, and nothing else moves.
    {"RippleZeroCopiesTheRowBelowOntoTheAxis",
     [](SystemInfo& si) {
       si.iSliderReflectionRippleHeight = 0;
       opaque(si);
     },
     Resolution::Full,
     {{20, 70, Same{20, 71}}, {20, 69, kMarker}, {2, 70, kMarker}}},
    // Amplitude trunc(1000 x 100 x 6 / 35000) = 17 gives column 16 a ripple of 1 and column 20 one of
    // -2. Above the axis the composite holds the marker.
    {"RippleBlendsAcrossTheAxis",
     [](SystemInfo& si) {
       si.iSliderReflectionRippleHeight = 1000;
       opaque(si);
     },
     Resolution::Full,
     {{16, 70, Same{16, 71}},
      {16, 69, Mirror{15, 68, 0.5}},
      {16, 68, kMarker},
      {20, 70, kMarker},
      {20, 71, Mirror{20, 69, 1.0 / 3}},
      {20, 72, Mirror{19, 68, 2.0 / 3}},
      {20, 73, Mirror{19, 66}}}},
    {"PreviewAxisIsRedInTheCompositeOnly",
     opaque,
     Resolution::Preview,
     {{2, kAxis, Bytes{255, 0, 0, 255}},
      {39, kAxis, Bytes{255, 0, 0, 255}},
      {20, kAxis, Same{20, 71}},
      {2, kAxis, kScene, Layer::Background},
      {20, 80, Mirror{17, 57}}}},
    {"UndecodableTextureChangesNothing",
     [](SystemInfo& si) {
       si.oReflectionTexture->bHaveTexture = true;
       si.oReflectionTexture->sTextureFileName = "/nonexistent/ripples.png";
     },
     Resolution::Full,
     {{20, 80, kMarker}, {2, 90, kMarker}}},
};

class ReflectionCases : public testing::TestWithParam<ReflectionCase> {};

TEST_P(ReflectionCases, MirrorTheKeyedSubjectBelowTheAxis) {
  const ReflectionCase& c = GetParam();
  auto si = reflectionComposition();
  if (c.setUp) c.setUp(*si);
  const Resolution r = c.resolution;
  // The keyed colours the reflection must show, from the keyer bound as the reflection binds it.
  const bool full = r == Resolution::Full;
  const PixelBufferPtr foreground =
      full ? si->pForegroundBitmapInfo->pBitmapData : si->pForegroundBitmapInfo->pBitmapDataLowRes;
  const PixelBufferPtr background =
      full ? si->pBackgroundBitmapInfo->pBitmapData : si->pBackgroundBitmapInfo->pBitmapDataLowRes;
  const KeyerBinding keyer = bindKeyer(*si, foreground, background, KeyerUser::Effect);
  const double q = 255 * (si->iSliderReflectionTransparency / 100.0) / 255;
  const auto mirrored = [&](const Mirror& m) {
    const std::uint8_t* f = foreground->row(m.row) + 4 * m.column;
    const KeyedColor keyed = keyer.spill(m.column, m.row, f[0], f[1], f[2]);
    EXPECT_EQ(keyed.amount, 1);
    const double colour[3] = {keyed.colour.r, keyed.colour.k, keyed.colour.o};
    Bytes bytes{0, 0, 0, kMarker[3]};
    for (int i = 0; i < 3; ++i) {
      const double reflected = std::trunc(std::trunc(colour[i]) * q + kScene[i] * (1 - q));
      bytes[i] = int(std::trunc(reflected * m.weight + kMarker[i] * (1 - m.weight)));
    }
    return bytes;
  };
  std::vector<Bytes> expected;
  for (const Probe& p : c.probes)
    expected.push_back(std::holds_alternative<Mirror>(p.expected) ? mirrored(std::get<Mirror>(p.expected))
                                                                  : Bytes{});
  PassContext context{*si};

  AddReflection(context, r);

  for (std::size_t i = 0; i < c.probes.size(); ++i) {
    const Probe& p = c.probes[i];
    const PixelBuffer& buffer = *layerBuffer(*si, p.layer, r).pixels;
    Bytes wanted = expected[i];
    if (const Bytes* bytes = std::get_if<Bytes>(&p.expected)) wanted = *bytes;
    if (const Same* same = std::get_if<Same>(&p.expected)) wanted = pixelAt(buffer, same->x, same->y);
    EXPECT_EQ(pixelAt(buffer, p.x, p.y), wanted) << p.x << ',' << p.y;
  }
}

INSTANTIATE_TEST_SUITE_P(Reflection, ReflectionCases, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A generated portrait with ripples: the bytes do not depend on the thread count, with the texture off
// and (the composition then running on one thread) on.
TEST(Reflection, OneAndEightThreadsGiveTheSameBytes) {
  constexpr int w = 120, h = 150;
  const testimages::Portrait portrait = testimages::portrait(w, h, 3);
  const QImage scene = testimages::scene(w, h, 3);
  QTemporaryDir dir;
  const QString texturePath = dir.filePath("ripples.png");
  ASSERT_TRUE(testimages::scene(30, 20, 4).save(texturePath));
  for (bool textured : {false, true}) {
    std::vector<std::vector<std::uint8_t>> results;
    for (int threads : {1, 8}) {
      auto si = test::compositeComposition(w, h, w, h);
      test::setBackdropFromMask(*si, portrait.image, portrait.mask);
      test::fillBuffer(*si->pForegroundBitmapInfo->pBitmapData, portrait.image);
      test::fillBuffer(*si->pBackgroundBitmapInfo->pBitmapData, scene);
      test::fillBuffer(*si->pCombinedBitmapInfo->pBitmapData, scene);
      si->iSliderReflectionRippleHeight = 600;
      si->oReflectionTexture->bHaveTexture = textured;
      si->oReflectionTexture->sTextureFileName = texturePath.toStdString();
      si->iCurrentThreadCount = si->iNewThreadCount.load();
      PassContext context{*si};
      plovik::srand(1);

      AddReflection(context, Resolution::Full, threads);

      const PixelBuffer& combined = *si->pCombinedBitmapInfo->pBitmapData;
      results.emplace_back(combined.data(), combined.data() + combined.byteCount());
    }
    EXPECT_EQ(results[0], results[1]) << (textured ? "textured" : "plain");
    // The reflection changed something: the comparison is not between two untouched buffers.
    auto untouched = test::compositeComposition(w, h, w, h);
    test::fillBuffer(*untouched->pCombinedBitmapInfo->pBitmapData, scene);
    const PixelBuffer& before = *untouched->pCombinedBitmapInfo->pBitmapData;
    EXPECT_NE(results[0], std::vector<std::uint8_t>(before.data(), before.data() + before.byteCount()));
  }
}

// The rows above the axis return at once, the rows below key and mirror a whole row: the team, sized
// by the rows' pace as in the application, still grows past the calling thread.
TEST(Reflection, UnevenRowsAreSharedByMoreThanOneThread) {
  test::PacedRowTeam paced;
  constexpr int w = 600, h = 750;
  const testimages::Portrait portrait = testimages::portrait(w, h, 3);
  auto si = test::compositeComposition(w, h, w, h);
  test::setBackdropFromMask(*si, portrait.image, portrait.mask);
  test::fillBuffer(*si->pForegroundBitmapInfo->pBitmapData, portrait.image);
  test::fillBuffer(*si->pBackgroundBitmapInfo->pBitmapData, testimages::scene(w, h, 3));
  si->iCurrentThreadCount = si->iNewThreadCount.load();
  PassContext context{*si};
  takeRowTeamPeak();

  AddReflection(context, Resolution::Full, 8);

  EXPECT_GT(takeRowTeamPeak(), 1);
}

}  // namespace
}  // namespace plovik
