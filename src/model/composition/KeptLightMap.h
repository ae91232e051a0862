#pragma once
// The light map kept with its composition from pass to pass, with everything its generator read: a pass
// that finds the same lighting fields, map size and resolution (and for the glow the same keyed
// foreground) uses the kept map as it is.
#include <array>
#include <cstdint>
#include <vector>

#include "model/composition/SubjectKeying.h"

namespace plovik {

class SystemInfo;

// The fields the generators read, taken once so that a map and what it was made from agree even while
// the user moves a slider.
struct LightingSettings {
  int mode = 0, start = 0, end = 0, angle = 0, size = 0, x = 0, y = 0;
  // The glow's alone, taken in mode 4 only: the keying its keyer binds to find the subject.
  SubjectKeying keying;
  bool operator==(const LightingSettings&) const = default;
};

LightingSettings lightingSettings(const SystemInfo& composition);

struct LightMapInputs {
  LightingSettings settings;
  int width = 0, height = 0, dpi = 0;
  // The glow's alone: the generation of the foreground pixels it keyed, and the process-wide backdrop
  // colour it told them from.
  std::uint64_t foregroundGeneration = 0;
  std::array<double, 3> backdrop{};
  bool operator==(const LightMapInputs&) const = default;
};

struct KeptLightMap {
  LightMapInputs inputs;
  std::vector<int> values;  // width x height thousandths; empty when none is kept
};

}  // namespace plovik
