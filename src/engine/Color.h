#pragma once
// Colour conversions between red, green, blue on the 0-255 scale and hue (degrees), saturation
// (0-1) and value (the largest channel, 0-255). Inline: they run once or more per pixel.
#include <algorithm>
#include <cmath>

namespace plovik {

struct Hsv {
  double hue = 0, saturation = 0, value = 0;
};

struct Rgb {
  double red = 0, green = 0, blue = 0;
};

// The layer adjustments' conversion. Hue in [0, 360); a grey (spread below 0.00001) or black colour
// has hue and saturation 0. On ties red wins over green, green over blue.
inline Hsv rgb2hsv(double red, double green, double blue) {
  const double max = std::max({red, green, blue});
  const double delta = max - std::min({red, green, blue});
  Hsv hsv{0, 0, max};
  if (delta < 0.00001 || !(max > 0)) return hsv;
  hsv.saturation = delta / max;
  if (red >= max)
    hsv.hue = (green - blue) / delta;
  else if (green >= max)
    hsv.hue = 2 + (blue - red) / delta;
  else
    hsv.hue = 4 + (red - green) / delta;
  hsv.hue *= 60;
  if (hsv.hue < 0) hsv.hue += 360;
  return hsv;
}

// The inverse, by sixty-degree sectors. A hue outside [0, 360), or not a number, counts as 0 so
// that the sector is always one of the six.
inline Rgb hsv2rgb(double hue, double saturation, double value) {
  if (!(saturation > 0)) return {value, value, value};
  const double sixths = (hue >= 0 && hue < 360 ? hue : 0) / 60;
  const int sector = static_cast<int>(sixths);
  const double f = sixths - sector;
  const double p = value * (1 - saturation);
  const double q = value * (1 - saturation * f);
  const double t = value * (1 - saturation * (1 - f));
  switch (sector) {
    case 0:
      return {value, t, p};
    case 1:
      return {q, value, p};
    case 2:
      return {p, value, t};
    case 3:
      return {p, q, value};
    case 4:
      return {t, p, value};
    default:
      return {value, p, q};
  }
}

struct HsvDelta {
  double hue = 0, saturation = 0, value = 0, delta = 0;
};

// The keyer's and the hair model's conversion: like rgb2hsv, but only an exact grey counts as grey,
// the largest channel is found by exact equality (red, then green), and the spread (largest minus
// smallest, on the inputs' scale) comes back too. Hue in [0, 360).
inline HsvDelta rgb_to_hsv(double red, double green, double blue) {
  const double max = std::max({red, green, blue});
  HsvDelta hsv{0, 0, max, max - std::min({red, green, blue})};
  if (hsv.delta == 0) return hsv;
  // Colours below zero never come from a buffer; they must not divide by zero either.
  hsv.saturation = max > 0 ? hsv.delta / max : 0;
  if (red == max)
    hsv.hue = 60 * (green - blue) / hsv.delta;
  else if (green == max)
    hsv.hue = 120 + 60 * (blue - red) / hsv.delta;
  else
    hsv.hue = 240 + 60 * (red - green) / hsv.delta;
  if (hsv.hue < 0) hsv.hue += 360;
  if (hsv.hue >= 360) hsv.hue -= 360;
  return hsv;
}

// Distance of two colours in HSV from their differences: value and saturation (in hundredths) as
// given, hue truncated, counted twice and folded so that 359 and 1 are near. Callers pass whole
// numbers for saturation and value, so the sum is exact in any order.
inline double hsvDistance(double hueDifference, double saturationDifference, double valueDifference) {
  double dH = std::fabs(std::trunc(hueDifference));
  if (dH >= 181) dH = 360 - dH;
  return std::sqrt(valueDifference * valueDifference + (2 * dH) * (2 * dH) +
                   saturationDifference * saturationDifference);
}

}  // namespace plovik
