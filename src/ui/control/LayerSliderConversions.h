#pragma once
// The conversions between the scale and tilt sliders and the layer fields they set. Both sliders
// carry a double, so their integer positions are the value times a number of steps.
namespace plovik {

constexpr int kScaleSliderSteps = 100;
constexpr int kTiltSliderSteps = 10;

// The zoom factor for a scale slider value: (value - 100) / 80, never below 0.01 so that the layer
// is never drawn at zero or negative size.
double scaleFromSlider(float value);
double sliderForScale(double scale);

double tiltFromSlider(float value);
double sliderForTilt(double tilt);

}  // namespace plovik
