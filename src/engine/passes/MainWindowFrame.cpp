/*
 * Derives the main window's frame from the screen height and the output's aspect.
 */
#include "engine/passes/MainWindowFrame.h"

namespace plovik {

std::optional<WindowFrame> mainWindowFrame(double screenWidth, double screenHeight, int outputPixelWidth,
                                           int outputPixelHeight) {
  if (outputPixelWidth <= 0 || outputPixelHeight <= 0) return std::nullopt;
  // Written as negations so that NaN counts as no screen.
  if (!(screenWidth > 0) || !(screenHeight > 0)) return WindowFrame{};
  WindowFrame frame;
  frame.x = 0;
  frame.y = screenHeight - 5;
  frame.height = 0.95 * screenHeight;
  // Screen height 1000 and output 3000 x 2000 give 950 high, 1425 wide.
  frame.width = outputPixelWidth * frame.height / outputPixelHeight;
  return frame;
}

}  // namespace plovik
