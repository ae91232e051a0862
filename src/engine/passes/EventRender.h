#pragma once
// The event thread's render of its own composition: decode and place both sources and make the
// full-resolution composite in one go, with fewer effects than the worker's passes (no preview
// composite, hair model, reflection, star filter, edge blending, skin or global smoothing, texture,
// sketch look or frame).
#include <atomic>

#include "engine/PassOperations.h"
#include "engine/passes/RenderHost.h"

namespace plovik {

// Renders composition into its combined layer's full-resolution buffer. Holds the engine mutex
// throughout, so it never overlaps the worker's passes. Both update counters are set to 1, so no stage
// gives way to a newer request; only stopRequested (the application quits) ends the render early.
// host is used only by text labels, which are laid out on the main thread; nullptr leaves them undrawn.
// Returns false, with the composite unfinished, when the foreground (or a background that has a
// path) does not decode, when the layers have no buffers after the sources were placed or when the
// render was stopped.
bool loadAndCombineFiles(SystemInfo& composition, PassOperations& operations, RenderHost* host,
                         const std::atomic<bool>* stopRequested = nullptr);

}  // namespace plovik
