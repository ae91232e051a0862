#pragma once
// The light map of a compositing pass, kept with the composition from pass to pass (oKeptLightMaps, one
// per resolution, released with the other buffers when the output size changes). Runs on the
// composition's rendering thread, like the pass.
#include <vector>

#include "engine/CombineHooks.h"

namespace plovik {

// The light map of a pass at resolution, w x h: the one kept at that resolution while everything its
// generator reads is as it was (the lighting fields, the size, the resolution's dpi; for the glow also
// the fields that decide the keyer's amounts, the foreground's pixels by their generation and the
// process-wide backdrop colour), else one made by hooks.lightMap, with bLightingForceCompute set, and
// kept in its place. Null when lighting is off or the hook is empty.
const std::vector<int>* lightMapOfPass(SystemInfo& si, Resolution resolution, int w, int h,
                                       const CombineHooks& hooks);

}  // namespace plovik
