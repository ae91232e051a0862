#pragma once
// The light map generators: one signed value per output pixel in thousandths (0 leaves a pixel as it
// is, -1000 makes it black, +1000 doubles it), filled for the composition's iLightingMode: 1 a sheet at
// an angle, 2 a circle, 3 a cone, 4 a glow around the keyed subject. Maps are w x h, rows top-down.
#include <functional>
#include <vector>

#include "engine/CombineHooks.h"
#include "engine/PassContext.h"

namespace plovik {

// Fills map for the settings' mode, taken from context.composition (lightingSettings); any other mode
// writes nothing. The resolution's dpi sets the blur of the circle and the cone.
void EffectsLighting(PassContext& context, const LightingSettings& light, std::vector<int>& map, int w, int h,
                     Resolution resolution);

// Writes value into every cell of the segment that lies inside the map, stepping along both axes.
void DrawLightingLine(double x0, double y0, double x1, double y1, std::vector<int>& map, int w, int h,
                      int value);

// The generators before their blur; each returns false when a newer request stopped it. threads is the
// most threads to draw on, 0 the row team's default; the map's bytes are those of one thread.
bool EffectsLightingSheet(PassContext& context, const LightingSettings& light, std::vector<int>& map, int w,
                          int h, int threads = 0);
bool EffectsLightingCircle(PassContext& context, const LightingSettings& light, std::vector<int>& map, int w,
                           int h, int threads = 0);
bool EffectsLightingCone(PassContext& context, const LightingSettings& light, std::vector<int>& map, int w,
                         int h, int threads = 0);

// The sheet's angle after snapping: 5 to 355 stand, anything else is 0; within 4 of 90, 180 or 270
// it becomes that.
int snappedSheetAngle(int angle);

// The glow: G = end light x 50 - 2500 where the keyer, bound with light.keying, finds subject (amount
// above 0.9) at a foreground pixel at least 4 from the process-wide backdrop colour, 0 elsewhere;
// blurred with radius trunc(h x size / 800) while bLightingForceCompute is set, which it then clears.
void EffectsLightingGlow(PassContext& context, const LightingSettings& light, std::vector<int>& map, int w,
                         int h, Resolution resolution, int threads = 0);

}  // namespace plovik
