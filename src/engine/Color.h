#pragma once
// Colour conversions between red, green, blue on the 0-255 scale and hue (degrees), saturation
// (0-1) and value (the largest channel, 0-255), and the colour cap. Each is the one-lane form of its
// rule template in ColorVectors-inl.h, inline: the effects call them once or more per pixel. A file
// that dispatches at run time must not include this header (see OnePixel.h); the types alone are in
// ColorTypes.h.
#include "engine/ColorTypes.h"
#include "engine/vectors/ColorVectors-inl.h"
#include "engine/vectors/OnePixel.h"

namespace plovik {

// The layer adjustments' conversion. Hue in [0, 360); a grey (spread below 0.00001) or black colour
// has hue and saturation 0. On ties red wins over green, green over blue.
inline Hsv rgb2hsv(double red, double green, double blue) {
  const auto hsv = HWY_NAMESPACE::rgb2hsv(one::D(), one::lane(red), one::lane(green), one::lane(blue));
  return {one::value(hsv.hue), one::value(hsv.saturation), one::value(hsv.value)};
}

// The inverse, by sixty-degree sectors. A hue outside [0, 360), or not a number, counts as 0 so
// that the sector is always one of the six.
inline Rgb hsv2rgb(double hue, double saturation, double value) {
  return one::color(HWY_NAMESPACE::hsv2rgb(one::D(), one::lane(hue), one::lane(saturation), one::lane(value)));
}

// The keyer's and the hair model's conversion: like rgb2hsv, but only an exact grey counts as grey,
// the largest channel is found by exact equality (red, then green), and the spread (largest minus
// smallest, on the inputs' scale) comes back too. Hue in [0, 360). Colours below zero never come
// from a buffer; they must not divide by zero either (saturation 0 when the largest is not above 0).
inline HsvDelta rgb_to_hsv(double red, double green, double blue) {
  const auto hsv = HWY_NAMESPACE::rgb_to_hsv(one::D(), one::lane(red), one::lane(green), one::lane(blue));
  return {one::value(hsv.hue), one::value(hsv.saturation), one::value(hsv.value), one::value(hsv.delta)};
}

// Distance of two colours in HSV from their differences: value and saturation (in hundredths) as
// given, hue truncated, counted twice and folded so that 359 and 1 are near. Callers pass whole
// numbers for saturation and value, so the sum is exact in any order.
inline double hsvDistance(double hueDifference, double saturationDifference, double valueDifference) {
  return one::value(HWY_NAMESPACE::hsvDistance(one::D(), one::lane(hueDifference), one::lane(saturationDifference),
                                               one::lane(valueDifference)));
}

// The colour cap: when the largest channel exceeds 255 all three are scaled by 255 / largest, so the
// hue is kept; then negative channels become 0. Works in either channel order.
inline void capColor(double& a, double& b, double& c) {
  one::V la = one::lane(a), lb = one::lane(b), lc = one::lane(c);
  HWY_NAMESPACE::capColor(one::D(), la, lb, lc);
  a = one::value(la), b = one::value(lb), c = one::value(lc);
}

inline Rgb capColor(Rgb c) {
  capColor(c.red, c.green, c.blue);
  return c;
}

}  // namespace plovik
