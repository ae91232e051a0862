#include "ui/ControlWindowPlacement.h"

#include <algorithm>

namespace plovik {

namespace {

QSize orZero(QSize size) { return size.isValid() ? size : QSize(0, 0); }

}  // namespace

QPoint controlWindowTopLeft(QSize screen, QSize window) {
  screen = orZero(screen);
  window = orZero(window);
  // Measured from the bottom-left, y up: x = screen width - window width - 10, y = screen height - 30.
  const int x = screen.width() - window.width() - 10;
  const int bottomY = screen.height() - 30;
  // In Qt's top-left coordinates the window's top then lies at screen height - (y + window height),
  // which is above the screen for any window taller than 30: keep its title bar on the screen.
  const int top = screen.height() - (bottomY + window.height());
  return {std::max(0, x), std::max(0, top)};
}

}  // namespace plovik
