#include "engine/effects/SkinSmoothing.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/ParallelRows.h"
#include "engine/PixelRules.h"
#include "engine/effects/LargePages.h"
#include "engine/effects/PlaneCopy.h"
#include "engine/effects/SkinBlurs.h"
#include "platform/Random.h"

namespace plovik {

namespace {

// What the blend reads, computed once before its rows.
struct BlendConstants {
  double smoothing = 0;  // numberOfSamples / 80
  double makeup = 0;
  double faceRed = 0;
  std::array<double, 3> tint{};  // the face colour with green and blue at 0.9
  bool noise = false;
};

// Keeps the hue of a colour whose channels exceed 255: red first, then blue, then green.
void capKeepingHue(double& r, double& g, double& b) {
  if (r > 255) {
    const double f = 255 / r;
    g *= f, b *= f, r = 255;
  }
  if (b > 255) {
    const double f = 255 / b;
    g *= f, r *= f, b = 255;
  }
  if (g > 255) {
    const double f = 255 / g;
    r *= f, b *= f, g = 255;
  }
}

void blendPixel(const BlendConstants& c, double weight, int noiseDraw, const std::uint8_t* blurred,
                std::uint8_t* target) {
  const double a = weight / 254;
  const double n = c.noise ? 50 + noiseDraw % 50 : 99;
  const double s = std::clamp(n * c.smoothing * a / 100, 0.0, 1.0);
  const double m = std::clamp(a * c.makeup / 100, 0.0, 1.0);
  const int alpha = target[3];
  const double opacity = alpha / 255.0;
  const double red = alpha == 255 ? target[0] : alpha == 0 ? 0 : target[0] / opacity;
  const double lift = std::clamp(red > 100 ? (c.faceRed + 127 - red) / 100 : 0.5, 0.0, 1.0);
  double out[3];
  for (int i = 0; i < 3; ++i) {
    const double base = blurred[i] * s + target[i] * (1 - s);
    out[i] = base * (1 - m) + 0.5 * (1 + lift) * c.tint[std::size_t(i)] * m * opacity;
  }
  capKeepingHue(out[0], out[1], out[2]);
  for (int i = 0; i < 3; ++i) target[i] = std::min<std::uint8_t>(toByte(out[i]), std::uint8_t(alpha));
}

void showSelection(const SkinModel& model, const std::int32_t* weights, const SkinImages& images) {
  const std::size_t pixels = std::size_t(images.width) * std::size_t(images.height);
  const std::uint8_t band[3] = {toByte(model.dFaceRed), toByte(model.dFaceGreen), toByte(model.dFaceBlue)};
  const std::size_t bandPixels = std::size_t(images.width) * std::size_t(std::min(images.height, 100));
  for (std::size_t i = 0; i < pixels; ++i) {
    std::uint8_t* p = images.target + i * 4;
    for (int c = 0; c < 3; ++c) {
      const std::uint8_t level = i < bandPixels ? band[c] : toByte(double(weights[i]));
      p[c] = std::min(level, p[3]);
    }
  }
}

}  // namespace

SkinSmoothingSettings SkinSmoothingSettings::of(const SystemInfo& si) {
  SkinSmoothingSettings s;
  s.colorDelta = si.iColorDelta;
  s.numberOfSamples = si.iNumberOfSamples;
  s.redRequired = si.iRedRequired;
  s.noise = si.iSmoothNoise != 0;
  s.makeup = si.iMakeup;
  s.showSelection = si.bShowSkinSelection != 0;
  s.computeSkinColor = si.bComputeSkinColor;
  return s;
}

int skinBlurRadius(int colorDelta, int dpi) {
  const double d = dpi < 20 ? 300 : dpi;
  return int(std::clamp(std::trunc(colorDelta / 100.0 * d * 0.125), 0.0, 1e6));
}

bool softenSkin(SkinModel& model, const SkinSmoothingSettings& settings, const SkinImages& images,
                const StopTest& stop) {
  const int w = images.width, h = images.height;
  if (images.foreground == nullptr || images.target == nullptr || w <= 0 || h <= 0) return false;
  const std::size_t pixels = std::size_t(w) * std::size_t(h);
  auto blurred = largePageArray<std::uint8_t>(pixels * 4);
  auto scratch = largePageArray<std::uint8_t>(pixels * 4);
  auto weights = largePageArray<std::int32_t>(pixels);
  auto blurredWeights = largePageArray<std::int32_t>(pixels);
  if (!blurred || !scratch || !weights || !blurredWeights) {
    std::fputs("Memory not allocated!\n", stderr);
    return false;
  }

  // Blurred into a buffer of its own, so the composite itself stays untouched until the blend.
  const int radius = skinBlurRadius(settings.colorDelta, images.dpi);
  if (radius >= 2 && skinBlursFit(w, h)) {
    threeColourBoxBlurs(images.target, scratch.get(), blurred.get(), w, h, radius);
  } else {
    copyPlane(images.target, blurred.get(), h, std::size_t(w) * 4);
    if (radius >= 2) gaussBlur_4(blurred.get(), scratch.get(), w, h, radius);
  }

  estimateSkinColor(model, settings.computeSkinColor, images.foregroundPreview, images.previewWidth,
                    images.previewHeight);
  const SkinWeightConstants weighing = skinWeightConstants(model, settings.computeSkinColor,
                                                           SkinTolerance::fromRedRequired(settings.redRequired));
  if (!weighSkin(weighing, images.foreground, w, h, weights.get(), stop)) return false;
  if (!blurSkinWeights(weights.get(), blurredWeights.get(), w, h, stop)) return false;

  if (settings.showSelection) {
    showSelection(model, weights.get(), images);
    return true;
  }
  BlendConstants blend;
  blend.smoothing = settings.numberOfSamples / 80.0;
  blend.makeup = settings.makeup;
  blend.faceRed = model.dFaceRed;
  blend.tint = {model.dFaceRed, 0.9 * model.dFaceGreen, 0.9 * model.dFaceBlue};
  blend.noise = settings.noise;
  // One number a pixel in row order: each row skips to its own part of the sequence.
  const std::size_t row = std::size_t(w);
  const RandomRun noise = takeRandomRun(blend.noise ? pixels : 0);
  return parallel_rows(
      h,
      [&](int y) {
        RandomRun draws = noise;
        draws.skip(std::uint64_t(y) * row);
        const std::size_t start = std::size_t(y) * row;
        for (std::size_t x = 0; x < row; ++x) {
          const std::size_t i = start + x;
          blendPixel(blend, blurredWeights[i], blend.noise ? draws.next() : 0, blurred.get() + i * 4,
                     images.target + i * 4);
        }
      },
      stop);
}

void SoftenMac(SystemInfo& si, const std::uint8_t* foreground, const std::uint8_t* foregroundPreview,
               std::uint8_t* target, int flag, const StopTest& stop) {
  SkinImages images;
  images.foreground = foreground;
  images.foregroundPreview = foregroundPreview;
  images.target = target;
  images.width = flag != 0 ? si.iOutputPixelWidth : si.iOutputPixelLowResWidth;
  images.height = flag != 0 ? si.iOutputPixelHeight : si.iOutputPixelLowResHeight;
  images.previewWidth = si.iOutputPixelLowResWidth;
  images.previewHeight = si.iOutputPixelLowResHeight;
  images.dpi = flag == 1 ? si.iOutputImageDPI : si.iOutputImageLowResDPI;
  softenSkin(engineSkinModel(), SkinSmoothingSettings::of(si), images, stop);
}

}  // namespace plovik
