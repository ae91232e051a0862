// The skin smoothing and the global smoothing share their rows, strips and blocks out to a full team,
// with the race detector watching: eight threads give the bytes of one. The pictures are large enough
// for whole vector blocks of columns, several strips and bands of the blurs, and ragged ends.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "engine/effects/GlobalSmoothing.h"
#include "engine/effects/SkinSmoothing.h"
#include "platform/Random.h"
#include "platform/RowTeam.h"

namespace plovik {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr int kWidth = 83, kHeight = 203;

// Skin-like colours with some spread, opaque.
Bytes skinPicture(std::uint32_t seed) {
  std::mt19937 random(seed);
  Bytes pixels(std::size_t(kWidth) * kHeight * 4);
  for (std::size_t i = 0; i < pixels.size(); i += 4) {
    pixels[i] = std::uint8_t(170 + random() % 80);
    pixels[i + 1] = std::uint8_t(110 + random() % 60);
    pixels[i + 2] = std::uint8_t(80 + random() % 60);
    pixels[i + 3] = 255;
  }
  return pixels;
}

// The effect's bytes at one thread and at eight, which must also differ from the picture it started on.
template <typename Effect>
void expectSameBytesAtOneAndEight(const Bytes& original, const Effect& effect) {
  const int before = rowThreads();
  std::vector<Bytes> results;
  for (const int threads : {1, 8}) {
    setRowThreads(threads);
    results.push_back(effect());
  }
  setRowThreads(before);
  EXPECT_EQ(results[0], results[1]);
  EXPECT_NE(results[0], original);
}

TEST(SmoothingThreads, SkinSmoothingGivesTheOneThreadBytes) {
  const Bytes foreground = skinPicture(3), composite = skinPicture(4);
  expectSameBytesAtOneAndEight(composite, [&] {
    plovik::srand(7);  // the noise's numbers
    SkinModel model;
    SkinSmoothingSettings settings;
    settings.colorDelta = 30, settings.numberOfSamples = 80, settings.redRequired = 20, settings.makeup = 30;
    settings.noise = true, settings.computeSkinColor = true;
    SkinImages images;
    Bytes target = composite;
    images.foreground = images.foregroundPreview = foreground.data();
    images.target = target.data();
    images.width = images.previewWidth = kWidth;
    images.height = images.previewHeight = kHeight;
    images.dpi = 300;
    EXPECT_TRUE(softenSkin(model, settings, images));
    return target;
  });
}

TEST(SmoothingThreads, GlobalSmoothingGivesTheOneThreadBytes) {
  const Bytes picture = skinPicture(5);
  expectSameBytesAtOneAndEight(picture, [&] {
    Bytes bitmap = picture;
    EXPECT_TRUE(FastGlobalImageSmoothing(bitmap.data(), kWidth, kHeight, 300, 400));
    return bitmap;
  });
}

}  // namespace
}  // namespace plovik
