#pragma once
// Colours on the 0-255 scale in red, green, blue order and in hue (degrees), saturation (0-1) and
// value (the largest channel, 0-255). The conversions between them are in Color.h.

namespace plovik {

struct Hsv {
  double hue = 0, saturation = 0, value = 0;
};

struct Rgb {
  double red = 0, green = 0, blue = 0;
};

struct HsvDelta {
  double hue = 0, saturation = 0, value = 0, delta = 0;
};

}  // namespace plovik
