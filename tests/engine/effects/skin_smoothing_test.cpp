// The face colour estimate, the skin test and weight, and the smoothing of a composite, on small
// uniform and random pictures whose results can be worked out by hand.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/passes/EngineOperations.h"
#include "engine/LayerBuffers.h"
#include "engine/effects/SkinSmoothing.h"
#include "platform/Random.h"
#include "engine/WorkerHarness.h"
#include "platform/RowTeam.h"
#include "support/SizedComposition.h"
#include "support/FixtureFiles.h"
#include "support/TempHome.h"
#include "support/TestImages.h"

namespace plovik {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Rgb = std::array<int, 3>;

Bytes uniform(int width, int height, Rgb colour, int alpha = 255) {
  Bytes pixels(std::size_t(width) * std::size_t(height) * 4);
  for (std::size_t i = 0; i < pixels.size(); i += 4) {
    for (int c = 0; c < 3; ++c) pixels[i + std::size_t(c)] = std::uint8_t(colour[std::size_t(c)]);
    pixels[i + 3] = std::uint8_t(alpha);
  }
  return pixels;
}

Bytes randomPixels(int width, int height, std::uint32_t seed) {
  std::mt19937 random(seed);
  Bytes pixels(std::size_t(width) * std::size_t(height) * 4);
  for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = i % 4 == 3 ? 255 : std::uint8_t(random() % 256);
  return pixels;
}

Rgb pixelAt(const Bytes& pixels, std::size_t index) {
  return {pixels[index * 4], pixels[index * 4 + 1], pixels[index * 4 + 2]};
}

// ---------------------------------------------------------------------------------------------------
// The estimate.

struct SkinQuestion {
  Rgb colour;
  bool skin;
};

struct EstimateCase {
  const char* name;
  Rgb preview;  // a uniform 16 x 16 preview
  bool estimate;
  double hue, saturation, intensity;
  std::array<double, 3> face;
  int cellHue, cellSaturation;  // the one cell the samples fall into
  double maximum;
  std::vector<SkinQuestion> questions;
};

void PrintTo(const EstimateCase& c, std::ostream* os) { *os << c.name; }

const EstimateCase kEstimates[] = {
    {"SkinColouredPreview",
     {200, 150, 120},
     true,
     37,
     40,
     200,
     {200, 149.6, 120},
     37,
     40,
     16,
     {{{200, 150, 120}, true}, {{200, 100, 90}, false}, {{79, 60, 40}, false}, {{150, 150, 150}, false}}},
    // Saturation 15 is outside the columns the maximum is taken from: no cell passes.
    {"PaleColourOutsideTheMaximumsWindow",
     {200, 179, 170},
     true,
     20,
     33.33333333333333,
     200,
     {200, 133.33333333333334 + (200 - 133.33333333333334) * 0.2, 133.33333333333334},
     30,
     15,
     0,
     {{{200, 179, 170}, false}, {{200, 150, 120}, false}}},
    // Fixed face values, the matrix untouched; the basic test alone decides.
    {"EstimateOff",
     {200, 150, 120},
     false,
     63.75,
     33.33333333333333,
     210,
     {240, 180, 160},
     -1,
     -1,
     0,
     {{{200, 150, 120}, true},
      {{200, 100, 90}, true},
      {{150, 150, 150}, true},
      {{79, 60, 40}, false},
      {{200, 150, 10}, false},
      {{100, 115, 100}, false},
      {{120, 130, 110}, true},
      {{120, 130, 145}, false},
      {{255, 30, 20}, false}}},
};

class SkinEstimate : public ::testing::TestWithParam<EstimateCase> {};

TEST_P(SkinEstimate, GivesTheFaceValuesMatrixAndSkinTest) {
  const EstimateCase& c = GetParam();
  SkinModel model;
  model.dFaceColorMatrix[5] = 3;  // left over from an earlier estimate
  model.dFaceRed = 1;
  const Bytes preview = uniform(16, 16, c.preview);
  ::testing::internal::CaptureStderr();
  estimateSkinColor(model, c.estimate, preview.data(), 16, 16);
  const std::string log = ::testing::internal::GetCapturedStderr();

  EXPECT_EQ(log.find(" ******Smoothing Image Color Computation") != std::string::npos, c.estimate);
  EXPECT_DOUBLE_EQ(model.dFaceHue, c.hue);
  EXPECT_DOUBLE_EQ(model.dFaceSat, c.saturation);
  EXPECT_DOUBLE_EQ(model.dFaceInt, c.intensity);
  EXPECT_DOUBLE_EQ(model.dFaceRed, c.face[0]);
  EXPECT_DOUBLE_EQ(model.dFaceGreen, c.face[1]);
  EXPECT_DOUBLE_EQ(model.dFaceBlue, c.face[2]);
  EXPECT_DOUBLE_EQ(model.dFaceColorMatrixMaxColor, c.maximum);
  double total = 0;
  for (const double count : model.dFaceColorMatrix) total += count;
  if (c.estimate) {
    EXPECT_EQ(model.dFaceColorMatrix[std::size_t(c.cellHue * 100 + c.cellSaturation)], 16);
    EXPECT_EQ(total, 16) << "every sample of a flat skin-coloured picture counts once";
  } else {
    EXPECT_EQ(total, 3) << "the matrix keeps its contents";
  }
  for (const SkinQuestion& q : c.questions) {
    EXPECT_EQ(isSkin(model, c.estimate, q.colour[0], q.colour[1], q.colour[2]), q.skin)
        << q.colour[0] << "," << q.colour[1] << "," << q.colour[2];
  }
}

INSTANTIATE_TEST_SUITE_P(Previews, SkinEstimate, ::testing::ValuesIn(kEstimates),
                         [](const auto& info) { return std::string(info.param.name); });

// Only flat neighbourhoods are sampled: a checkerboard of skin colours gives no sample, so the hue
// falls back to 20 and the intensity to 100.
TEST(SkinEstimate, BusyNeighbourhoodsAreNotSampled) {
  Bytes preview = uniform(16, 16, {200, 150, 120});
  for (std::size_t i = 0; i < 256; ++i) {
    if ((i + i / 16) % 2 != 0) preview[i * 4] = preview[i * 4 + 1] = preview[i * 4 + 2] = 100;
  }
  SkinModel model;
  ::testing::internal::CaptureStderr();
  estimateSkinColor(model, true, preview.data(), 16, 16);
  ::testing::internal::GetCapturedStderr();
  EXPECT_DOUBLE_EQ(model.dFaceHue, 20);
  EXPECT_DOUBLE_EQ(model.dFaceInt, 100);
  EXPECT_DOUBLE_EQ(model.dFaceColorMatrixMaxColor, 0);
}

// ---------------------------------------------------------------------------------------------------
// The skin weight, after the estimate on a (200, 150, 120) preview, skin tolerance 20.

struct WeightCase {
  const char* name;
  Rgb colour;
  SkinTolerance tolerance;
  int weight;
};

void PrintTo(const WeightCase& c, std::ostream* os) { *os << c.name; }

const SkinTolerance kTolerance20 = SkinTolerance::fromRedRequired(20);
const WeightCase kWeights[] = {
    // 0.70 from the face point (hue 37.5 against 37 degrees at chroma 80).
    {"FaceColour", {200, 150, 120}, kTolerance20, 254},
    {"Grey", {150, 150, 150}, kTolerance20, 0},
    {"RedAt80", {80, 60, 40}, kTolerance20, 0},
    {"GreenAboveRed", {120, 130, 100}, kTolerance20, 0},
    {"FarFromTheFace", {200, 100, 90}, kTolerance20, 0},
    // Near the highlight point (227.5, saturation 20, 12.2 away) and bright and pale, its green share 9.4
    // points above the face's: 15 x 9.4 exceeds 80 (tolerance 20) but not 160 (tolerance 40).
    {"NearTheHighlightButBright", {228, 192, 182}, kTolerance20, 0},
    {"NearTheHighlight", {228, 192, 182}, SkinTolerance::fromRedRequired(40), 255},
    {"NearTheHighlightHairLimits", {228, 192, 182}, {48, 84, 240, true}, 255},
    // 47.1 from the highlight, green share 16.18 points above: only the whole difference, 16, keeps it
    // out of the bright area (15 x 16 = 240).
    {"HairLimitsWholeDifference", {255, 232, 185}, {48, 84, 240, true}, 255},
    {"HairLimitsExactDifference", {255, 232, 185}, {48, 84, 240, false}, 0},
};

class SkinWeight : public ::testing::TestWithParam<WeightCase> {};

TEST_P(SkinWeight, FollowsTheSkinRules) {
  const WeightCase& c = GetParam();
  SkinModel model;
  const Bytes preview = uniform(16, 16, {200, 150, 120});
  ::testing::internal::CaptureStderr();
  estimateSkinColor(model, true, preview.data(), 16, 16);
  ::testing::internal::GetCapturedStderr();
  const SkinWeightConstants constants = skinWeightConstants(model, true, c.tolerance);
  EXPECT_EQ(skinWeight(constants, c.colour[0], c.colour[1], c.colour[2]), c.weight);
}

INSTANTIATE_TEST_SUITE_P(Colours, SkinWeight, ::testing::ValuesIn(kWeights),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------------
// The smoothing.

constexpr int kWidth = 48, kHeight = 40, kPreview = 16;

struct Smoothing {
  SkinSmoothingSettings settings;
  Bytes foreground, preview, target;
  int width = kWidth, height = kHeight, dpi = 300;

  Smoothing() {
    settings.colorDelta = 100;
    settings.numberOfSamples = 80;
    settings.redRequired = 20;
    settings.makeup = 50;
    settings.computeSkinColor = true;
    foreground = uniform(kWidth, kHeight, {200, 150, 120});
    preview = uniform(kPreview, kPreview, {200, 150, 120});
    target = foreground;
  }
  SkinImages images() {
    return {foreground.data(), preview.data(), target.data(), width, height, kPreview, kPreview, dpi};
  }
  bool run(SkinModel& model, const StopTest& stop = {}) {
    ::testing::internal::CaptureStderr();
    const bool done = softenSkin(model, settings, images(), stop);
    ::testing::internal::GetCapturedStderr();
    return done;
  }
};

struct SmoothingCase {
  const char* name;
  std::function<void(Smoothing&)> setUp;
  // The colour of every pixel afterwards; empty: the target is unchanged.
  std::function<Rgb(const Smoothing&, std::size_t pixel)> expected;
};

void PrintTo(const SmoothingCase& c, std::ostream* os) { *os << c.name; }

const SmoothingCase kSmoothings[] = {
    // Weight 254 everywhere: smoothing share 0.99 of an unchanged blur, makeup share 0.5 with lift 1.
    {"UniformSkinWithMakeup", [](Smoothing&) {}, [](const Smoothing&, std::size_t) { return Rgb{200, 142, 114}; }},
    {"UniformSkinWithoutMakeup", [](Smoothing& s) { s.settings.makeup = 0; },
     [](const Smoothing&, std::size_t) { return Rgb{200, 150, 120}; }},
    {"NoStrengthNoMakeup",
     [](Smoothing& s) {
       s.settings.makeup = 0;
       s.settings.numberOfSamples = 0;
       s.target = randomPixels(kWidth, kHeight, 3);
     },
     {}},
    // Grey is never a candidate: weight 0 leaves a random composite as it is.
    {"GreyForeground",
     [](Smoothing& s) {
       s.foreground = uniform(kWidth, kHeight, {150, 150, 150});
       s.target = randomPixels(kWidth, kHeight, 4);
     },
     {}},
    {"DarkForeground",
     [](Smoothing& s) {
       s.foreground = uniform(kWidth, kHeight, {80, 60, 40});
       s.target = randomPixels(kWidth, kHeight, 5);
     },
     {}},
    // Radius 1 is no blur: at full strength and without makeup every colour stays.
    {"NoBlurNoMakeup",
     [](Smoothing& s) {
       s.settings.colorDelta = 5;
       s.settings.makeup = 0;
       s.target = randomPixels(kWidth, kHeight, 6);
     },
     {}},
    // Half transparent: the premultiplied form of the opaque result; no channel above alpha.
    {"HalfTransparentComposite", [](Smoothing& s) { s.target = uniform(kWidth, kHeight, {100, 75, 60}, 128); },
     [](const Smoothing&, std::size_t) { return Rgb{100, 71, 57}; }},
    {"TransparentComposite", [](Smoothing& s) { s.target = uniform(kWidth, kHeight, {0, 0, 0}, 0); },
     [](const Smoothing&, std::size_t) { return Rgb{0, 0, 0}; }},
    // Showing the selection on 40 rows: all of them are the face colour's band.
    {"ShowSelectionOnAShortImage", [](Smoothing& s) { s.settings.showSelection = true; },
     [](const Smoothing&, std::size_t) { return Rgb{200, 149, 120}; }},
    // Below 100 rows the band ends at row 99 and the weights show as grey: 254 as the blur leaves them.
    {"ShowSelectionBelowTheBand",
     [](Smoothing& s) {
       s.settings.showSelection = true;
       s.height = 130;
       s.foreground = uniform(kWidth, 130, {200, 150, 120});
       s.target = randomPixels(kWidth, 130, 7);
     },
     [](const Smoothing&, std::size_t i) {
       return i < std::size_t(kWidth) * 100 ? Rgb{200, 149, 120} : Rgb{254, 254, 254};
     }},
};

class SkinSmoothing : public ::testing::TestWithParam<SmoothingCase> {};

TEST_P(SkinSmoothing, BlendsTheCompositeAsTheWeightsSay) {
  const SmoothingCase& c = GetParam();
  Smoothing s;
  c.setUp(s);
  const Bytes before = s.target;
  SkinModel model;
  ASSERT_TRUE(s.run(model));
  const std::size_t pixels = std::size_t(s.width) * std::size_t(s.height);
  ASSERT_EQ(s.target.size(), pixels * 4) << "nothing is written past the buffer";
  if (!c.expected) {
    EXPECT_EQ(s.target, before);
    return;
  }
  int wrong = 0;
  for (std::size_t i = 0; i < pixels; ++i) {
    if (pixelAt(s.target, i) != c.expected(s, i) || s.target[i * 4 + 3] != before[i * 4 + 3]) ++wrong;
  }
  EXPECT_EQ(wrong, 0) << "first pixel " << pixelAt(s.target, 0)[0] << "," << pixelAt(s.target, 0)[1] << ","
                      << pixelAt(s.target, 0)[2];
}

INSTANTIATE_TEST_SUITE_P(Composites, SkinSmoothing, ::testing::ValuesIn(kSmoothings),
                         [](const auto& info) { return std::string(info.param.name); });

// With the noise on, each pixel takes its own rand() in row order: the same seed gives the same bytes at
// any thread count, and the generator ends where as many calls one after the other would leave it.
TEST(SkinSmoothingNoise, FollowsTheSeedAtAnyThreadCount) {
  const std::size_t pixels = std::size_t(kWidth) * kHeight;
  srand(9);
  std::vector<int> draws;
  for (std::size_t i = 0; i <= pixels; ++i) draws.push_back(plovik::rand());

  const int threads = rowThreads();
  std::vector<Bytes> results;
  for (const bool noise : {true, true, false}) {
    setRowThreads(results.empty() ? 1 : 8);
    Smoothing s;
    s.settings.noise = noise;
    s.target = randomPixels(kWidth, kHeight, 8);
    SkinModel model;
    srand(9);
    ASSERT_TRUE(s.run(model));
    if (noise) {
      EXPECT_EQ(plovik::rand(), draws[pixels]);
    }
    results.push_back(s.target);
  }
  setRowThreads(threads);
  EXPECT_EQ(results[0], results[1]);
  EXPECT_NE(results[0], results[2]) << "the noise changes the smoothing share";
}

// A newer request before the blend leaves the composite as it was.
TEST(SkinSmoothingStop, BeforeTheBlendChangesNothing) {
  Smoothing s;
  s.target = randomPixels(kWidth, kHeight, 10);
  const Bytes before = s.target;
  SkinModel model;
  EXPECT_FALSE(s.run(model, [] { return true; }));
  EXPECT_EQ(s.target, before);
}

// The engine's stage smooths the combined layer's full-resolution buffer from the foreground's buffers
// at the output resolution (radius 37 at 300 dpi), and touches no other buffer.
TEST(SkinSmoothingStage, SmoothsTheFullResolutionCompositeOnly) {
  auto si = test::compositionWithBuffers(kWidth, kHeight, kPreview, kPreview);
  si->iOutputImageDPI = 300, si->iOutputImageLowResDPI = 40;
  si->iSmoothMode = 1, si->iColorDelta = 100, si->iNumberOfSamples = 80, si->iRedRequired = 20;
  si->iMakeup = 50, si->bComputeSkinColor = true;
  si->iCurrentThreadCount = si->iNewThreadCount.load();
  fillPixels(*si->pForegroundBitmapInfo->pBitmapData, {200, 150, 120, 255});
  fillPixels(*si->pForegroundBitmapInfo->pBitmapDataLowRes, {200, 150, 120, 255});
  fillPixels(*si->pCombinedBitmapInfo->pBitmapData, {200, 150, 120, 255});
  fillPixels(*si->pCombinedBitmapInfo->pBitmapDataLowRes, {200, 150, 120, 255});
  const PixelBuffer& full = *si->pCombinedBitmapInfo->pBitmapData;
  const PixelBuffer& preview = *si->pCombinedBitmapInfo->pBitmapDataLowRes;
  const Bytes previewBefore(preview.data(), preview.data() + preview.byteCount());
  EngineOperations operations;
  PassContext context{*si};
  ::testing::internal::CaptureStderr();
  operations.softenSkin(context);
  ::testing::internal::GetCapturedStderr();
  const Bytes result(full.data(), full.data() + full.byteCount());
  EXPECT_EQ(result, uniform(kWidth, kHeight, {200, 142, 114}));
  EXPECT_EQ(Bytes(preview.data(), preview.data() + preview.byteCount()), previewBefore);
  EXPECT_DOUBLE_EQ(engineSkinModel().dFaceGreen, 149.6) << "the engine's model holds the estimate";
}

// The composites of one request through the worker with the engine's stages: the preview and the final
// full-resolution one, from a generated portrait over a scene, both read through the real import.
std::pair<Bytes, Bytes> workerComposites(int smoothMode) {
  test::TempHome home;
  const testimages::Portrait portrait = testimages::portrait(128, 160, 5);
  const std::string foreground = (home.root() / "subject.png").string();
  const std::string background = (home.root() / "scene.png").string();
  EXPECT_TRUE(testimages::writeImageFile(portrait.image, QString::fromStdString(foreground)));
  EXPECT_TRUE(testimages::writeImageFile(testimages::scene(128, 160, 5), QString::fromStdString(background)));
  auto si = test::sizedComposition(2, 2.5, 64);
  si->pForegroundBitmapInfo->setSourceImageFullPath(foreground);
  si->pBackgroundBitmapInfo->setSourceImageFullPath(background);
  si->pForegroundBitmapInfo->bOrgFileChange = true;
  si->pBackgroundBitmapInfo->bOrgFileChange = true;
  si->iSmoothMode = smoothMode, si->iColorDelta = 100, si->iNumberOfSamples = 80, si->iRedRequired = 20;
  si->iMakeup = 30, si->bComputeSkinColor = true;
  si->StartUpdate();

  ::testing::internal::CaptureStderr();
  const test::Events stretch = test::runEngineStretch(*si);
  ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(test::count(stretch, "end:Save"), 1u) << "the full-resolution pass did not finish";
  const PixelBuffer& preview = *si->pCombinedBitmapInfo->pBitmapDataLowRes;
  const PixelBuffer& full = *si->pCombinedBitmapInfo->pBitmapData;
  return {Bytes(preview.data(), preview.data() + preview.byteCount()),
          Bytes(full.data(), full.data() + full.byteCount())};
}

TEST(SkinSmoothingWorker, ChangesTheFinalCompositeNeverThePreview) {
  const auto [previewOff, fullOff] = workerComposites(0);
  const auto [previewOn, fullOn] = workerComposites(1);
  EXPECT_EQ(previewOn, previewOff);
  ASSERT_EQ(fullOn.size(), fullOff.size());
  EXPECT_NE(fullOn, fullOff);
}

}  // namespace
}  // namespace plovik
