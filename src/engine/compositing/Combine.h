#pragma once
// Keying and compositing: one pass over every pixel of one resolution that decides the matte, removes
// the backdrop's colour from the subject's edges and hair, applies the layers' adjustments and output
// looks, and writes the composite of foreground over background into the combined layer's buffer. The
// matte goes into the background buffer's alpha (trunc(a x 255)).
//
// Runs on the composition's rendering thread after the backdrop estimate, with the engine mutex held.
// Rows are spread over threads by parallel_rows. The full-resolution pass alone clears bShowLowRes and
// asks the host to redraw at every tenth of the rows (counted over finished rows), and stops within
// one row of a newer request, leaving the rows not yet started as the previous pass left them; the
// preview pass always runs to its end. The redraw (RenderHost::redrawWrittenRows) is asked from
// whichever row thread finished the row, one call at a time, so it must only post; the full pass's rows
// loop is bracketed by RenderHost::writtenRowsStarted and writtenRowsEnded on the calling thread.
#include "engine/CombineHooks.h"
#include "engine/PassContext.h"

namespace plovik {

struct CombineOptions {
  CombineHooks hooks;
  int threads = 0;  // 0: the row team's default
};

// Returns true when every row was written; false when a newer request stopped the full-resolution pass,
// when a buffer is missing, or when the silhouette image cannot be read (nothing is written then).
bool Combine(PassContext& context, Resolution resolution, const CombineOptions& options = {});

}  // namespace plovik
