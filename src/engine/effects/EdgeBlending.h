#pragma once
// Edge blending: softens the seam between subject and background in the full-resolution composite.
// Wherever the matte (the background buffer's alpha, left by the compositor) crosses 200, a short run
// of composite pixels across the crossing becomes a linear ramp between the distance-weighted mean
// colours on its two sides: first along the rows, then along the columns of the result.
//
// Changes red, green and blue of the combined layer's full-resolution buffer only; its alpha and the
// matte stay as they are. Rows, then column strips, run in parallel; each line only reads and writes
// itself, so the bytes are those of one thread. It has no test for a newer request: it is short.
#include "model/composition/SystemInfo.h"

namespace plovik {

// The half width of the ramps: trunc(dpi / 100) x iBlendEdges / 30 in whole numbers, at least 2.
long long edgeBlendHalfWidth(int dpi, int blendEdges);

// Does nothing for a transparent composite (bOutputTransparency, or iForegroundOutputMode 4, which
// writes the same premultiplied picture): blending it would leave colours above their alpha. Nor when
// the buffers are missing or not of the output size. threads 0 uses the row team's default.
void SmoothHiResEdges(SystemInfo& composition, int threads = 0);

}  // namespace plovik
