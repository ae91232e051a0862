/*
 * Softens the skin in a finished composite, or paints the skin weights over it for inspection. A
 * blurred copy of the composite and a plane of skin weights from the foreground photo are prepared
 * first, and the target is written only after both are ready. The face colour estimate has to come
 * before the weighing and the tint, since both read it from the model. Rows are blended in
 * parallel, each with its own stretch of one random sequence, so the noise does not depend on
 * thread order.
 */
#include "engine/effects/SkinSmoothing.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/ParallelRows.h"
#include "engine/PixelRules.h"
#include "engine/effects/LargePages.h"
#include "engine/effects/PlaneCopy.h"
#include "engine/effects/SkinBlend.h"
#include "engine/effects/SkinBlurs.h"
#include "platform/Random.h"

namespace plovik {

namespace {

void showSelection(const SkinModel& model, const std::int32_t* weights, const SkinImages& images) {
  const std::size_t pixels = std::size_t(images.width) * std::size_t(images.height);
  const std::uint8_t band[3] = {toByte(model.dFaceRed), toByte(model.dFaceGreen), toByte(model.dFaceBlue)};
  // Capped at the image height: an image of 60 rows shows the face colour alone and none of its
  // weights.
  const std::size_t bandPixels = std::size_t(images.width) * std::size_t(std::min(images.height, 100));
  for (std::size_t i = 0; i < pixels; ++i) {
    std::uint8_t* p = images.target + i * 4;
    for (int c = 0; c < 3; ++c) {
      const std::uint8_t level = i < bandPixels ? band[c] : toByte(double(weights[i]));
      // Capped at alpha to keep the pixel premultiplied: a level of 180 over an alpha of 100 is
      // written as 100.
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
  // At 300 dpi a delta of 50 gives 18.75, hence 18. The clamp comes before the cast, so a negative
  // delta gives 0 and a huge one cannot overflow the int.
  return int(std::clamp(std::trunc(colorDelta / 100.0 * d * 0.125), 0.0, 1e6));
}

bool softenSkin(SkinModel& model, const SkinSmoothingSettings& settings, const SkinImages& images,
                const StopTest& stop) {
  const int w = images.width, h = images.height;
  if (images.foreground == nullptr || images.target == nullptr || w <= 0 || h <= 0) return false;
  const std::size_t pixels = std::size_t(w) * std::size_t(h);
  auto blurred = largePageArray<std::uint8_t>(pixels * 4);
  // The colour blur's scratch and then the weights: a plane of four bytes a pixel either way, touched
  // once instead of twice.
  auto weights = largePageArray<std::int32_t>(pixels);
  // Shares memory with the weights, so the blur must be finished before weighSkin fills them.
  std::uint8_t* scratch = reinterpret_cast<std::uint8_t*>(weights.get());
  auto blurredWeights = largePageArray<std::int32_t>(pixels);
  if (!blurred || !weights || !blurredWeights) {
    std::fputs("Memory not allocated!\n", stderr);
    return false;
  }

  // Blurred into a buffer of its own, so the composite itself stays untouched until the blend.
  const int radius = skinBlurRadius(settings.colorDelta, images.dpi);
  // A radius below 2 means a plain copy: at 300 dpi a delta of 5 gives 1, a delta of 6 gives 2.
  // Where the box blurs do not fit, the copy is blurred in place instead.
  if (radius >= 2 && skinBlursFit(w, h)) {
    threeColourBoxBlurs(images.target, scratch, blurred.get(), w, h, radius);
  } else {
    copyPlane(images.target, blurred.get(), h, std::size_t(w) * 4);
    if (radius >= 2) gaussBlur_4(blurred.get(), scratch, w, h, radius);
  }

  estimateSkinColor(model, settings.computeSkinColor, images.foregroundPreview, images.previewWidth,
                    images.previewHeight);
  const SkinWeightConstants weighing = skinWeightConstants(model, settings.computeSkinColor,
                                                           SkinTolerance::fromRedRequired(settings.redRequired));
  if (!weighSkin(weighing, images.foreground, w, h, weights.get(), stop)) return false;
  if (!blurSkinWeights(weights.get(), blurredWeights.get(), w, h, stop)) return false;

  // Leaves before the random run is taken, so this view uses no draws even with the noise on.
  if (settings.showSelection) {
    showSelection(model, weights.get(), images);
    return true;
  }
  SkinBlend blend;
  blend.smoothing = settings.numberOfSamples / 80.0;
  blend.makeup = settings.makeup;
  blend.faceRed = model.dFaceRed;
  // Green and blue are cut to nine tenths, which makes the tint redder than the face: 200, 150,
  // 120 becomes 200, 135, 108.
  blend.tint = {model.dFaceRed, 0.9 * model.dFaceGreen, 0.9 * model.dFaceBlue};
  blend.noise = settings.noise;
  // One number a pixel in row order: each row skips to its own part of the sequence.
  const std::size_t row = std::size_t(w);
  const RandomRun noise = takeRandomRun(blend.noise ? pixels : 0);
  return parallel_rows(
      h,
      [&](int y) {
        // A copy for each row, because the rows share the captured run; at a width of 1000, row 3
        // starts at draw 3000.
        RandomRun draws = noise;
        draws.skip(std::uint64_t(y) * row);
        const std::size_t start = std::size_t(y) * row;
        blendSkinRow(blend, blurredWeights.get() + start, draws, blurred.get() + start * 4,
                     images.target + start * 4, w);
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
  // The face colour estimate is written into the engine's own model and outlives the call. The
  // result is dropped, so the caller is not told of an early stop.
  softenSkin(engineSkinModel(), SkinSmoothingSettings::of(si), images, stop);
}

}  // namespace plovik
