#pragma once
// The cast shadow: the subject's silhouette mapped through a floor-and-wall geometry onto the
// background layer, blurred with a box filter and darkening the background under it. The preview also
// tints the background towards the greys of a virtual room (wall 200 above the floor line, floor 150
// below it) and marks the shadow's base line in red; the full-resolution result carries neither.
//
// Exceptions to PixelRules.h: changes the red, green and blue bytes of the background buffer of the
// resolution in place (never its alpha); reads the process-wide backdrop colour, so it runs under the
// engine mutex. At full resolution it stops at the first row at which a newer request is pending,
// leaving the rows below unchanged; the preview always runs to its end.
#include "engine/CombineHooks.h"
#include "engine/PassContext.h"

namespace plovik {

// Raises the composition's negative clip percentages to 0 (a lasting change) and bakes the shadow
// into the background. A missing buffer, or foreground and background buffers of different sizes,
// leave everything as it was. threads 0 uses the row team's default at full resolution and the calling
// thread alone for the preview.
void AddShadow(PassContext& context, Resolution resolution, int threads = 0);

}  // namespace plovik
