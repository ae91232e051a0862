/*
 * Estimates a face colour from a picture and turns pixels into skin weights that are then blurred.
 * estimateSkinColor fills a shared model in dependent steps: hue peak, saturation peak around that
 * hue, count matrix around both, red intensity, and finally the nearSkin table.
 * skinWeightConstants takes what a pixel loop needs from that model, so it has to run after the
 * estimate. weighSkin then calls skinWeight for the pixels, which consults isSkin and through it
 * the table, and blurSkinWeights smooths the resulting plane.
 */
#include "engine/effects/SkinModel.h"

#include <QtGlobal>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <vector>

#include "engine/ParallelRows.h"
#include "engine/effects/PlaneCopy.h"
#include "engine/effects/SkinBlurs.h"

namespace plovik {

namespace {

constexpr int kNear = 6;  // the half width of the window of the matrix test

// Row-major index without a range check: hue 20 and saturation 35 give 2035. Callers clamp or test
// both indexes first.
int cell(int hue, int saturation) { return hue * kSkinMatrixSize + saturation; }

// The first index of [first, last] with the highest count above 0; -1 when all are 0.
template <typename Counts>
int firstHighest(const Counts& counts, int first, int last) {
  // -1 doubles as "nothing found yet", which makes 0 the count to beat; the strict comparison
  // keeps the lowest index among equal counts.
  int best = -1;
  for (int i = first; i <= last; ++i) {
    if (counts[std::size_t(i)] > (best < 0 ? 0 : counts[std::size_t(best)])) best = i;
  }
  return best;
}

struct Sample {
  int red, green, blue;
};

// Brightness R + G + B of the pixel at (x, y), clamped to the image.
double brightness(const std::uint8_t* pixels, std::int64_t width, std::int64_t height, std::int64_t x,
                  std::int64_t y) {
  // Clamping repeats the border pixels, so samples on the picture's edge still get nine levels.
  x = std::clamp<std::int64_t>(x, 0, width - 1);
  y = std::clamp<std::int64_t>(y, 0, height - 1);
  const std::uint8_t* p = pixels + (y * width + x) * 4;
  return double(p[0]) + double(p[1]) + double(p[2]);
}

// The pixels of every fourth row and column whose 3 x 3 neighbourhood is flat and whose colour is
// skin-like.
std::vector<Sample> faceSamples(const std::uint8_t* pixels, std::int64_t width, std::int64_t height) {
  std::vector<Sample> samples;
  for (std::int64_t y = 0; y < height; y += 4) {
    for (std::int64_t x = 0; x < width; x += 4) {
      const std::uint8_t* p = pixels + (y * width + x) * 4;
      const int r = p[0], g = p[1], b = p[2];
      // Red of at least 81 also keeps the later divisions by red away from zero.
      if (r < 81 || b < 20 || r - g <= -10 || g - b <= -10) continue;
      double levels[9];
      double sum = 0;
      for (int i = 0; i < 9; ++i) {
        levels[i] = brightness(pixels, width, height, x + i % 3 - 1, y + i / 3 - 1);
        sum += levels[i];
      }
      const double mean = sum / 9;
      double squares = 0;
      for (const double level : levels) squares += (level - mean) * (level - mean);
      // Sample variance of the nine brightness sums. One pixel differing by d from eight equal
      // ones gives d x d / 9: 35 gives 136 and passes, 36 gives 144 and fails.
      if (squares / 8 <= 140) samples.push_back({r, g, b});
    }
  }
  return samples;
}

SkinMeasures measures(const Sample& s, bool guarded) { return skinMeasures(s.red, s.green, s.blue, guarded); }

// The matrix test of the window around (hue, saturation), each index clamped to the matrix.
bool windowPasses(const std::array<bool, kSkinMatrixSize * kSkinMatrixSize>& passes, int hue, int saturation) {
  // Clamped offsets revisit border cells near the matrix edge, which cannot change the answer, as
  // one passing cell is enough.
  for (int dh = -kNear; dh <= kNear; ++dh) {
    const int h = std::clamp(hue + dh, 0, kSkinMatrixSize - 1);
    for (int ds = -kNear; ds <= kNear; ++ds) {
      if (passes[std::size_t(cell(h, std::clamp(saturation + ds, 0, kSkinMatrixSize - 1)))]) return true;
    }
  }
  return false;
}

std::array<bool, kSkinMatrixSize * kSkinMatrixSize> passingCells(const SkinModel& model) {
  std::array<bool, kSkinMatrixSize * kSkinMatrixSize> passes{};
  // With a maximum of 0 no cell passes (the quotient would not be a number or infinite).
  if (model.dFaceColorMatrixMaxColor > 0) {
    // With a maximum of 50, a cell needs at least 5 samples. Cells outside the region the maximum
    // is taken from are tested too and may have a ratio above 1.
    for (std::size_t i = 0; i < passes.size(); ++i)
      passes[i] = model.dFaceColorMatrix[i] / model.dFaceColorMatrixMaxColor > 0.08;
  }
  return passes;
}

// Does the window search once per cell, up to 169 reads each, so that isSkin needs a single lookup
// per colour. Any change to the matrix or its maximum requires calling this again.
void buildNearSkin(SkinModel& model) {
  const auto passes = passingCells(model);
  for (int h = 0; h < kSkinMatrixSize; ++h) {
    for (int s = 0; s < kSkinMatrixSize; ++s) model.nearSkin[std::size_t(cell(h, s))] = windowPasses(passes, h, s);
  }
}

// Cylinder coordinates, with the 0-100 skin hue used directly as degrees: value 200, saturation 50
// and hue 60 give about (200, 50, 86.6).
std::array<double, 3> point(double value, double saturation, double hueDegrees) {
  const double chroma = value * saturation / 100;
  const double angle = hueDegrees * std::numbers::pi / 180;
  return {value, chroma * std::cos(angle), chroma * std::sin(angle)};
}

double distance(const std::array<double, 3>& a, const std::array<double, 3>& b) {
  const double d0 = a[0] - b[0], d1 = a[1] - b[1], d2 = a[2] - b[2];
  return std::sqrt(d0 * d0 + d1 * d1 + d2 * d2);
}

}  // namespace

SkinModel& engineSkinModel() {
  static SkinModel model;
  return model;
}

// Red must not be 0, since saturation divides by it. For (200, 150, 120) the result is green 150,
// saturation 40 and hue 37.5.
SkinMeasures skinMeasures(double red, double green, double blue, bool guarded) {
  const double g = red > green ? green : red - 1;
  double b = blue;
  // Unguarded, b ends below g and g below red, so hue stays between 0 and 100. Guarded, a dark
  // colour can keep a blue above red, and then the 95 applies.
  if (guarded ? blue >= g && g > 15 : blue >= g) b = g - 1;
  const double saturation = 100 - 100 * b / red;
  const double hue = red - b > 0 ? 100 * (g - b) / (red - b) : 95;
  return {g, saturation, hue};
}

void estimateSkinColor(SkinModel& model, bool estimate, const std::uint8_t* pixels, std::int64_t width,
                       std::int64_t height) {
  const SkinModel fixed;
  model.dFaceRed = fixed.dFaceRed, model.dFaceGreen = fixed.dFaceGreen, model.dFaceBlue = fixed.dFaceBlue;
  model.dFaceInt = fixed.dFaceInt, model.dFaceSat = fixed.dFaceSat, model.dFaceHue = fixed.dFaceHue;
  // The stale matrix and table do no harm here, because isSkin does not read them without the
  // estimate.
  if (!estimate) return;
  std::fputs(" ******Smoothing Image Color Computation\n", stderr);
  // No samples is a valid case: the steps below then give hue 20, the reset saturation, intensity
  // 100 and an empty matrix that passes no cell.
  const std::vector<Sample> samples =
      pixels != nullptr && width > 0 && height > 0 ? faceSamples(pixels, width, height) : std::vector<Sample>{};

  std::array<int, 100> hues{};
  for (const Sample& s : samples) {
    const SkinMeasures m = measures(s, false);
    // Bin 99 collects hues outside the range; neither peak search below reaches it.
    if (m.saturation > 20 && m.saturation < 80) hues[m.hue < 0 || m.hue >= 100 ? 99 : std::size_t(m.hue)]++;
  }
  int hue = firstHighest(hues, 2, 39);
  // Bins up to 39 are known to be empty here, so this can only find a peak in 40-44.
  if (hue < 0) hue = firstHighest(hues, 7, 44);
  if (hue < 0) hue = 20;
  model.dFaceHue = hue;

  std::array<int, 100> saturations{};
  for (const Sample& s : samples) {
    const SkinMeasures m = measures(s, true);
    if (m.hue >= hue - 10 && m.hue <= hue + 10 && m.saturation > 30 && m.saturation < 60)
      saturations[std::size_t(m.saturation)]++;
  }
  const int saturationBin = firstHighest(saturations, 0, 99);
  if (saturationBin >= 0) model.dFaceSat = saturationBin;
  const double saturation = model.dFaceSat;

  model.dFaceColorMatrix.fill(0);
  std::array<int, 256> reds{};
  double redSum = 0;
  int counted = 0;
  for (const Sample& s : samples) {
    const SkinMeasures m = measures(s, false);
    // Hue has only an upper limit here, while saturation is limited on both sides.
    if (m.hue > hue + 20 || m.saturation < saturation - 30 || m.saturation > saturation + 30 || s.red < 100)
      continue;
    const double row = std::min(std::trunc(m.hue), 99.0), column = std::min(std::trunc(m.saturation), 99.0);
    if (row < 0 || column < 0) continue;
    model.dFaceColorMatrix[std::size_t(cell(int(row), int(column)))] += 1;
    reds[std::size_t(s.red)]++;
    redSum += s.red;
    ++counted;
  }

  // Both sums include 150-199, so the comparison really weighs reds 100-149 against 200-254. A tie
  // searches the bright range.
  int lowerHalf = 0, upperHalf = 0;
  for (int i = 100; i <= 199; ++i) lowerHalf += reds[std::size_t(i)];
  for (int i = 150; i <= 254; ++i) upperHalf += reds[std::size_t(i)];
  // The floor of 100 also absorbs the -1 of an empty search.
  double intensity = std::max(100, lowerHalf > upperHalf ? firstHighest(reds, 100, 253) : firstHighest(reds, 200, 253));
  // The mean can only raise the intensity: a peak at 120 with a mean of 150 gives 150.
  if (counted > 0 && redSum / counted > intensity) intensity = redSum / counted;
  model.dFaceInt = intensity;

  double highest = 0;
  for (int h = 7; h <= 42; ++h) {
    for (int s = 20; s <= 89; ++s) highest = std::max(highest, model.dFaceColorMatrix[std::size_t(cell(h, s))]);
  }
  model.dFaceColorMatrixMaxColor = highest;

  // Inverts the skin measures: intensity 200, saturation 40 and hue 50 give blue 120 and green
  // 160. Blue comes before green, which is computed from it.
  model.dFaceRed = intensity;
  model.dFaceBlue = intensity * (1 - saturation / 100);
  model.dFaceGreen = model.dFaceBlue + (intensity - model.dFaceBlue) * hue / 100;
  // Last, because the table depends on both the new matrix and its maximum.
  buildNearSkin(model);
}

void ComputeSkinColor(SystemInfo& composition, const std::uint8_t* pixels, std::int64_t width,
                      std::int64_t height) {
  estimateSkinColor(engineSkinModel(), composition.bComputeSkinColor, pixels, width, height);
}

bool isSkin(const SkinModel& model, bool estimate, double red, double green, double blue) {
  if (blue < 20 || red < 80 || red - green < -10 || green - blue < -10) return false;
  const SkinMeasures m = skinMeasures(red, green, blue, false);
  if (m.saturation > 90) return false;
  if (!estimate) return true;
  // Truncated as the estimate truncates its samples, so a colour looks up the same cell it would
  // have been counted in.
  const double hue = std::trunc(m.hue), saturation = std::trunc(m.saturation);
  if (hue >= 0 && hue < kSkinMatrixSize && saturation >= 0 && saturation < kSkinMatrixSize)
    return model.nearSkin[std::size_t(cell(int(hue), int(saturation)))];
  // Out of the table's range: the window is clamped to the matrix. Unreachable for colours that pass
  // the tests above, kept so that no index ever leaves the matrix.
  const auto clampIndex = [](double v) { return int(std::clamp(v, -100.0, 200.0)); };
  return windowPasses(passingCells(model), clampIndex(hue), clampIndex(saturation));
}

bool isSkin(const SystemInfo& composition, double red, double green, double blue) {
  return isSkin(engineSkinModel(), composition.bComputeSkinColor, red, green, blue);
}

SkinTolerance SkinTolerance::fromRedRequired(int redRequired) {
  // 50 gives limits of 40, 70 and 200. From 64 up the bright limit exceeds 255, so that test never
  // rejects a pixel.
  return {0.8 * redRequired, 1.4 * redRequired, 4.0 * redRequired, false};
}

SkinWeightConstants skinWeightConstants(const SkinModel& model, bool estimate, const SkinTolerance& tolerance) {
  SkinWeightConstants c;
  // Only the pointer is kept, while the values below are copied: the model must outlive the
  // constants and not be re-estimated while they are in use.
  c.model = &model;
  c.estimate = estimate;
  c.tolerance = tolerance;
  c.intensity = model.dFaceInt;
  c.faceGreenPercent = 100 * model.dFaceGreen / model.dFaceRed;
  // Halfway from the face intensity to white: 210 gives 232.5.
  const double highlight = model.dFaceInt + (255 - model.dFaceInt) / 2;
  c.facePoint = point(model.dFaceInt, model.dFaceSat, model.dFaceHue);
  c.highlightPoint = point(highlight, 20, model.dFaceHue);
  return c;
}

int skinWeight(const SkinWeightConstants& c, int red, int green, int blue) {
  const int chroma = std::abs(red - green) + std::abs(blue - green);
  if (chroma <= 0 || red < 81 || red - green <= -10 || green - blue <= -10) return 0;
  const SkinMeasures m = skinMeasures(red, green, blue, true);
  const std::array<double, 3> pixel = point(red, m.saturation, m.hue);
  const double toFace = distance(pixel, c.facePoint), toHighlight = distance(pixel, c.highlightPoint);
  // The cap keeps 255 - dist from going negative.
  const double dist = std::min(toFace, 255.0);
  // When the face is nearer, 1000 makes the highlight test below fail for any limit up to 1000.
  const double highlightDistance = toFace < toHighlight ? 1000 : toHighlight;

  double ratioDifference = 100 * m.greenPrime / red - c.faceGreenPercent;
  if (c.tolerance.wholeRatioDifference) ratioDifference = std::trunc(ratioDifference);
  const bool brightArea = chroma < 80 && red >= 181 && red + 20 > c.intensity &&
                          std::min(255.0, 15 * std::abs(ratioDifference)) > c.tolerance.brightLimit;
  // Comes before the highlight test, so a bright area gets 0 even close to the highlight point.
  if (brightArea) return 0;
  if (highlightDistance < c.tolerance.highlightLimit) return 255;
  const bool skin = m.saturation <= 90 && chroma >= 35 && !(red >= 101 && m.saturation < 20) &&
                    (dist < 40 || dist <= c.tolerance.distanceLimit) &&
                    isSkin(*c.model, c.estimate, red, green, blue);
  return skin ? int(255 - dist) : 0;
}

bool weighSkin(const SkinWeightConstants& constants, const std::uint8_t* pixels, int width, int height,
               std::int32_t* weights, const StopTest& stop) {
  const std::size_t row = std::size_t(width);
  return parallel_rows(
      height,
      [&](int y) {
        const std::uint8_t* p = pixels + std::size_t(y) * row * 4;
        std::int32_t* out = weights + std::size_t(y) * row;
        // Neighbours often share a colour, and the weight depends on the colour alone.
        int last = -1, weight = 0;
        // A packed colour is never negative, so the initial -1 forces a computation at each row's
        // first pixel. The cache is local to the row, so parallel rows share no mutable state.
        for (int x = 0; x < width; ++x, p += 4) {
          const int colour = p[0] << 16 | p[1] << 8 | p[2];
          if (colour != last) weight = skinWeight(constants, p[0], p[1], p[2]), last = colour;
          out[x] = weight;
        }
      },
      stop);
}

bool blurSkinWeights(std::int32_t* weights, std::int32_t* blurred, int width, int height,
                     const StopTest& stop) {
  constexpr int kRadius = 5;
  qInfo("w=%i h=%i r=%i", width, height, kRadius);
  if (weights == nullptr || blurred == nullptr || width <= 0 || height <= 0) return true;
  // The passes of the three calls, without the copy each makes before its row pass: each pass reads the
  // other plane's latest stage, and only the third row pass is copied, into the weights where the calls
  // would leave it.
  // Weights are 0-255: the vector passes take them, unless a line is too long for their sums.
  const bool vectors = skinBlursFit(width, height);
  // Both choices must keep identical signatures. Calls through these pointers get no default
  // arguments, so stop is passed explicitly.
  const auto rows = vectors ? weightRowsBlur : boxBlurH_Int;
  const auto columns = vectors ? weightColumnsBlur : boxBlurT_Int;
  // The planes swap roles at each pass, and a stopped pass short-circuits the rest, leaving both
  // planes at intermediate stages.
  const bool twoAndARowPass = rows(weights, blurred, width, height, kRadius, stop) &&
                             columns(blurred, weights, width, height, kRadius, stop) &&
                             rows(weights, blurred, width, height, kRadius, stop) &&
                             columns(blurred, weights, width, height, kRadius, stop) &&
                             rows(weights, blurred, width, height, kRadius, stop);
  if (!twoAndARowPass || (stop && stop())) return false;
  // Afterwards both planes hold the third row pass; the last column pass reads weights and
  // overwrites blurred.
  copyPlane(blurred, weights, height, std::size_t(width));
  return columns(weights, blurred, width, height, kRadius, stop);
}

}  // namespace plovik
