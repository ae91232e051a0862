#pragma once
// The reflection: the subject mirrored below a horizontal axis, as on a shiny floor or water. The
// mirrored foreground is re-keyed pixel by pixel with the per-pixel keyer, the area below the axis is
// rebuilt from the adjusted background, the reflection is blended over it, optionally textured, and a
// ripple is added where it meets the axis. The preview marks the axis in red.
//
// Exceptions to PixelRules.h: changes the red, green and blue bytes of the combined buffer of the
// resolution (never its alpha, never the background's); binds the process-wide per-pixel keyer and
// reads the process-wide backdrop colour, so it runs under the engine mutex. Stops at the first row at
// which a newer request is pending. With the reflection texture on, the composition runs in raster
// order on one thread, since the texture draws from the process-wide generator.
#include "engine/CombineHooks.h"
#include "engine/PassContext.h"

namespace plovik {

// Raises the composition's negative clip percentages to 0 (a lasting change) and adds the reflection
// to the combined layer. A missing buffer or buffers of different sizes leave everything as it was, and
// so does a reflection texture that cannot be decoded. threads 0 uses the row team's default.
void AddReflection(PassContext& context, Resolution resolution, int threads = 0);

}  // namespace plovik
