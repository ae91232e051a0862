#pragma once
// Runs of stages that more than one pass makes in the same order.
#include "engine/PassOperations.h"

namespace plovik {

// On the background, after it was redrawn: cast shadow, blur, "Background" labels, the background
// overlay and "Background Layer" labels.
void runBackgroundSteps(PassOperations& operations, PassContext& context, Resolution resolution);

// On the composite: "Foreground" labels, the foreground overlay, "Foreground Layer" labels and the
// frame overlay.
void drawForegroundLevels(PassOperations& operations, PassContext& context, Resolution resolution);

// The composite blur, with the foreground blur's threshold and factor.
void blurComposite(PassOperations& operations, PassContext& context, Resolution resolution);

// The frame, then the second frame drawn over it, each unless its type is 0.
void addFrames(PassOperations& operations, PassContext& context, Resolution resolution);

}  // namespace plovik
