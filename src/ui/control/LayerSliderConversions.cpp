/*
 * Maps scale and tilt slider values to layer fields and back; the pairs are inverses except where
 * the smallest scale takes over.
 */
#include "ui/control/LayerSliderConversions.h"

#include <algorithm>

namespace plovik {

namespace {
constexpr double kSmallestScale = 0.01;
}  // namespace

double scaleFromSlider(float value) {
  // A value of 180 gives 1.0; 100 or less gives 0.01.
  return std::max((static_cast<double>(value) - 100) / 80, kSmallestScale);
}

double sliderForScale(double scale) { return scale * 80 + 100; }

double tiltFromSlider(float value) { return static_cast<double>(value) - 90; }

double sliderForTilt(double tilt) { return tilt + 90; }

}  // namespace plovik
