#pragma once
// Where the windows go. Windows are placed by their frames (title bar included) inside the screen's
// available area, so a title bar never lands above the screen where it cannot be dragged.
#include <QMargins>
#include <QRect>
#include <functional>
#include <memory>

class QObject;
class QWidget;

namespace plovik {

// frame moved and, where it is larger, shrunk so that it lies inside available; an empty available
// area leaves it as it is.
QRect fitFrameInto(QRect frame, const QRect& available);

// Beside the control window the main window keeps at least this share of the available width.
inline constexpr double kMainWindowLeastShare = 0.3;

// The control window's frame: at the top right of available, 10 points from its right edge, with its
// top at the top of the area (as the window system holds a window under the top of the screen), then
// fitted into available; at the origin when there is no screen. A frame too wide to leave the main
// window on its left its least share of the width, or mainLeastWidth where that is more, is narrowed
// to leave it, but never below leastFrameSize's width.
QRect controlWindowFrame(const QSize& frameSize, const QSize& leastFrameSize, int mainLeastWidth,
                         const QRect& available);

// The window's frame around its contents; none until the window system has framed it.
QMargins frameMargins(const QWidget& window);

// Gives window the frame rectangle frame (in screen coordinates), its contents what the frame leaves.
void setWindowFrame(QWidget& window, const QRect& frame);

// The available area of the screen window is on (the primary screen before it is shown); empty when
// there is no screen.
QRect availableArea(const QWidget& window);

// frame scaled down about its top-left corner, keeping its aspect, to at most width wide; a frame that
// fits is left as it is.
QRect narrowedTo(const QRect& frame, int width);

// While the object returned lives, every window of the application, whenever it is shown, is moved
// and, where it is larger, shrunk so that its frame lies inside its screen's available area, with all
// its buttons reachable, whatever size its form gives it. Once framed by the window system it is
// fitted again, by its real frame. Menus, tool tips and other pop-ups are left alone.
std::unique_ptr<QObject> keepWindowsOnScreen();

// Runs place when window is first shown (its pages laid out as they show) and once more when the window
// system has framed it (its frame margins became known), so that a window placed before it was shown
// is placed again by what it shows and by its real frame.
void placeAgainWhenFramed(QWidget& window, std::function<void()> place);

}  // namespace plovik
