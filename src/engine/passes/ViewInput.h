#pragma once
// What the windows tell the rendering thread. The main thread writes these; the worker only reads
// them, so the windows are never touched from the worker.
#include <atomic>

namespace plovik {

struct ViewInput {
  // The mouse button is held over the image: the worker shows a blended preview instead of passes.
  std::atomic<bool> bMouseDown{false};
  // Mouse mode of the main window; 1 and 2 move the foreground.
  std::atomic<int> iEventMouseMode{0};
  // The view shows the brush editor's cursor: the editor is open.
  std::atomic<bool> bShowCursor{false};
  // Size of the main screen in points; 0 when there is no screen.
  std::atomic<double> screenWidth{0};
  std::atomic<double> screenHeight{0};
};

}  // namespace plovik
