// The brushes that take the backdrop out of a mixed edge pixel: the filter brush and the hair brush
// search for the share alpha of backdrop K in the adjusted colour A whose remainder U = (A - alpha K) /
// (1 - alpha) looks most like the brush colour.
#include <algorithm>
#include <cmath>

#include "engine/brushes/BrushTargets.h"

namespace plovik {

namespace {

constexpr double kNoError = 99999999;
constexpr double kCoarseAlphas[] = {0, 0.2, 0.4, 0.6, 0.8};
constexpr double kFineSpan = 0.15, kFineStep = 0.02, kLargestAlpha = 0.99;
// A brush colour or candidate this little saturated counts as grey.
constexpr double kGreyBrush = 0.2, kGreyCandidate = 0.3;
// The hair brush treats a hair colour darker than this as dark hair.
constexpr double kDarkHair = 40;

// Unmix(alpha): red and blue clamped to 0-255, green capped at 255; false when green is negative.
bool unmix(const Rgb& a, const Rgb& k, double alpha, Rgb& u) {
  const double keep = 1 - alpha;
  u.green = std::min(255.0, (a.green - alpha * k.green) / keep);
  if (u.green < 0) return false;
  u.red = clampByte((a.red - alpha * k.red) / keep);
  u.blue = clampByte((a.blue - alpha * k.blue) / keep);
  return true;
}

// The hair brush refuses a candidate that is still plainly green.
bool refused(int slot, const Rgb& u) {
  return slot == kRestoreHair && u.green > u.red && u.green > 40 && u.green > u.blue;
}

double fold(double d) { return d < 181 ? d : 360 - d; }

double candidateError(const HsvDelta& u, const DabColor& f) {
  const double dv = std::trunc(u.value / 2) - std::trunc(f.value / 2);
  const double dh = 4 * fold(std::fabs(std::trunc(u.hue) - std::trunc(f.hue))) * f.saturation;
  const double ds = std::trunc(100 * u.saturation) - std::trunc(100 * f.saturation);
  return std::sqrt(dv * dv + dh * dh + ds * ds);
}

// The brush colour at the brightness of u; the brush colour itself when it is black.
Rgb brushAtBrightness(const DabColor& f, double largest) {
  if (!(f.value > 0)) return {f.red, f.green, f.blue};
  const double scale = largest / f.value;
  return {f.red * scale, f.green * scale, f.blue * scale};
}

struct Search {
  Rgb best{255, 0, 255};
  double bestAlpha = 0;
};

// Coarse search: false when no candidate was kept.
bool coarseSearch(int slot, const DabColor& f, const UnmixInputs& in, Search& s) {
  double bestError = kNoError;
  bool kept = false;
  for (const double alpha : kCoarseAlphas) {
    Rgb u;
    if (!unmix(in.a, in.k, alpha, u) || refused(slot, u)) continue;
    const double error = candidateError(rgb_to_hsv(u.red, u.green, u.blue), f);
    if (!(error < bestError)) break;
    bestError = error;
    s.bestAlpha = alpha;
    kept = true;
  }
  return kept;
}

void fineSearch(int slot, const DabColor& f, const UnmixInputs& in, Search& s) {
  const double centre = s.bestAlpha;
  const double end = std::min(kLargestAlpha, centre + kFineSpan);
  double bestError = kNoError;
  for (double alpha = std::max(0.0, centre - kFineSpan); alpha < end; alpha += kFineStep) {
    Rgb u;
    if (!unmix(in.a, in.k, alpha, u) || refused(slot, u)) continue;
    const HsvDelta hsv = rgb_to_hsv(u.red, u.green, u.blue);
    const double error = candidateError(hsv, f);
    if (!(error < bestError)) break;
    bestError = error;
    s.best =
        f.saturation < kGreyBrush && hsv.saturation < kGreyCandidate ? brushAtBrightness(f, hsv.value) : u;
    s.bestAlpha = alpha;
  }
}

}  // namespace

bool unmixTarget(int slot, const DabColor& f, double baseGreen, const UnmixInputs& in, bool blueLogic,
                 bool outputTransparency, BrushTarget& out) {
  Search s;
  double q = in.q;
  if (slot == kRestoreHair && f.value < kDarkHair) {
    // Dark hair: the matte from the green excess over the hair colour, relative to the backdrop.
    if (baseGreen == f.green) return false;
    q = (in.a.green - f.green) / (baseGreen - f.green);
    s.best = {f.red, f.green, f.blue};
  } else if (slot == kFilterColor && f.saturation < kGreyBrush) {
    // A grey filter colour: the share of backdrop from the red-green spread alone.
    if (in.k.red == in.k.green) return false;
    const double alpha = std::clamp((in.a.red - in.a.green) / (in.k.red - in.k.green), 0.0, kLargestAlpha);
    Rgb u;
    if (!unmix(in.a, in.k, alpha, u)) return false;
    const HsvDelta hsv = rgb_to_hsv(u.red, u.green, u.blue);
    if (hsv.saturation > kGreyCandidate) return false;
    s.best = brushAtBrightness(f, hsv.value);
    q = alpha;
  } else if (coarseSearch(slot, f, in, s)) {
    fineSearch(slot, f, in, s);
  } else {
    if (slot == kFilterColor) return false;
    s.best = {f.red, f.green, f.blue};
  }

  double t = std::clamp(q, 0.0, 1.0);
  if (slot == kFilterColor) t = std::min(t, s.bestAlpha);
  Rgb b = s.best;
  if (blueLogic) std::swap(b.green, b.blue);
  out.colour = outputTransparency ? b
                                  : Rgb{b.red * (1 - t) + in.g.red * t, b.green * (1 - t) + in.g.green * t,
                                        b.blue * (1 - t) + in.g.blue * t};
  out.matte = 255 * (1 - t);
  return true;
}

}  // namespace plovik
