#pragma once
// Colour conversions between red, green, blue on the 0-255 scale and hue (degrees), saturation
// (0-1) and value (the largest channel, 0-255). Each is the one-lane form of its rule template in
// ColorVectors-inl.h.

namespace plovik {

struct Hsv {
  double hue = 0, saturation = 0, value = 0;
};

struct Rgb {
  double red = 0, green = 0, blue = 0;
};

// The layer adjustments' conversion. Hue in [0, 360); a grey (spread below 0.00001) or black colour
// has hue and saturation 0. On ties red wins over green, green over blue.
Hsv rgb2hsv(double red, double green, double blue);

// The inverse, by sixty-degree sectors. A hue outside [0, 360), or not a number, counts as 0 so
// that the sector is always one of the six.
Rgb hsv2rgb(double hue, double saturation, double value);

struct HsvDelta {
  double hue = 0, saturation = 0, value = 0, delta = 0;
};

// The keyer's and the hair model's conversion: like rgb2hsv, but only an exact grey counts as grey,
// the largest channel is found by exact equality (red, then green), and the spread (largest minus
// smallest, on the inputs' scale) comes back too. Hue in [0, 360). Colours below zero never come
// from a buffer; they must not divide by zero either (saturation 0 when the largest is not above 0).
HsvDelta rgb_to_hsv(double red, double green, double blue);

// Distance of two colours in HSV from their differences: value and saturation (in hundredths) as
// given, hue truncated, counted twice and folded so that 359 and 1 are near. Callers pass whole
// numbers for saturation and value, so the sum is exact in any order.
double hsvDistance(double hueDifference, double saturationDifference, double valueDifference);

}  // namespace plovik
