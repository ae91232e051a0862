/*
 * Offers the colour conversions and the HSV distance for one colour at a time: each function puts
 * its doubles into one-lane vectors, runs the vector template of the same name and unpacks the
 * lanes into a plain struct or double, so the arithmetic lives in the templates alone.
 */
#include "engine/Color.h"

#include "engine/ColorVectors-inl.h"
#include "engine/OnePixel.h"

namespace plovik {

Hsv rgb2hsv(double red, double green, double blue) {
  const auto hsv = HWY_NAMESPACE::rgb2hsv(one::D(), one::lane(red), one::lane(green), one::lane(blue));
  return {one::value(hsv.hue), one::value(hsv.saturation), one::value(hsv.value)};
}

Rgb hsv2rgb(double hue, double saturation, double value) {
  return one::color(HWY_NAMESPACE::hsv2rgb(one::D(), one::lane(hue), one::lane(saturation), one::lane(value)));
}

HsvDelta rgb_to_hsv(double red, double green, double blue) {
  const auto hsv = HWY_NAMESPACE::rgb_to_hsv(one::D(), one::lane(red), one::lane(green), one::lane(blue));
  return {one::value(hsv.hue), one::value(hsv.saturation), one::value(hsv.value), one::value(hsv.delta)};
}

// Takes differences, not colours; their signs do not matter, because the template squares them.
double hsvDistance(double hueDifference, double saturationDifference, double valueDifference) {
  return one::value(HWY_NAMESPACE::hsvDistance(one::D(), one::lane(hueDifference), one::lane(saturationDifference),
                                               one::lane(valueDifference)));
}

}  // namespace plovik
