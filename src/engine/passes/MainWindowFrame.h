#pragma once
// The main window's frame for an output size: as tall as 95 % of the screen, with the output's aspect,
// at the screen's left edge just under its top.
#include <optional>

#include "engine/passes/RenderHost.h"

namespace plovik {

// Zeros when there is no screen; nullopt when there is no output size yet.
std::optional<WindowFrame> mainWindowFrame(double screenWidth, double screenHeight, int outputPixelWidth,
                                           int outputPixelHeight);

}  // namespace plovik
