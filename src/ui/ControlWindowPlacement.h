#pragma once
// Where the control window goes: at the top right of the main screen, 10 points from its right edge.
#include <QPoint>
#include <QSize>

namespace plovik {

// The window's top-left corner on a screen of size screen. The window's bottom-left corner is put
// 30 points under the screen's top, as the window system would; a window taller than that is held
// inside the screen at its top, and one wider than the screen at its left edge. An empty screen or
// window counts as zeros.
QPoint controlWindowTopLeft(QSize screen, QSize window);

}  // namespace plovik
