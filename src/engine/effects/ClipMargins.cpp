#include "engine/effects/ClipMargins.h"

#include <cstdint>

namespace plovik {

namespace {

// Read once, so the margin and the stored value agree even if the main thread writes meanwhile;
// written only when negative, so the usual pass writes nothing.
int raised(Relaxed<int>& clip) {
  const int value = clip;
  if (value >= 0) return value;
  clip = 0;
  return 0;
}

int margin(int percentage, int size) { return int(std::int64_t(percentage) * size / 100); }

}  // namespace

ClipMargins raiseClipsAndMeasure(SystemInfo& composition, int width, int height) {
  const int top = raised(composition.iSliderClipTop), bottom = raised(composition.iSliderClipBottom);
  const int left = raised(composition.iSliderClipLeft), right = raised(composition.iSliderClipRight);
  return {margin(top, height), margin(bottom, height), margin(left, width), margin(right, width)};
}

}  // namespace plovik
