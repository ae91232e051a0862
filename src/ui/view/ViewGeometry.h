#pragma once
// Geometry of the main window and its image view. Placements, labels and the window layout are
// measured from the bottom-left, y up; Qt measures from the top-left. toTopLeft and toBottomLeft are
// the only crossing between the two.
#include <QPointF>
#include <QRectF>
#include <optional>

#include "model/looks/FontObject.h"

namespace plovik {

// A rectangle measured from the bottom-left of its container, y up.
struct UpRect {
  double x = 0, y = 0, width = 0, height = 0;
  bool operator==(const UpRect&) const = default;
};

QRectF toTopLeft(const UpRect& rect, double containerHeight);
UpRect toBottomLeft(const QRectF& rect, double containerHeight);
// A point of a view (for example a mouse position) measured from its bottom-left, y up.
QPointF toBottomLeft(const QPointF& point, double containerHeight);

// Where the scroll view sits in the window and how large the image view inside it is.
struct ZoomGeometry {
  UpRect scrollFrame;
  double viewWidth = 0, viewHeight = 0;
  bool scrollers = false;
};

// The view fitted into a window of width x height: by its height minus 80 points, or, when the output
// is too wide for that, by the width minus 20 points and centred. nullopt without an output size. A
// window too small for the margins still gives a view of at least one point, so that nothing divides
// by a zero view size.
std::optional<ZoomGeometry> zoomHomeGeometry(double windowWidth, double windowHeight, int outputWidth,
                                             int outputHeight);
// The view magnified zoom times the fitted height inside a scroll view at most as wide as the window.
std::optional<ZoomGeometry> zoomMagnifyGeometry(double windowWidth, double windowHeight, int outputWidth,
                                                int outputHeight, double zoom);

// Mouse modes: 1 move foreground, 2 scale foreground, 3 move background, 4 scale background, 5 move
// label, 6 scale label. action 1 move, 2 scale; target 1 foreground, 2 background, 3 label.
int mouseModeFor(int action, int target);
inline bool isForegroundMode(int mode) { return mode == 1 || mode == 2; }
inline bool isLabelMode(int mode) { return mode == 5 || mode == 6; }

// View points per inch of the output, measured on the image view itself (so magnifying is included):
// along the output's longer side. 0 without an output size in inches.
double labelPixelsPerInch(double viewWidth, double viewHeight, double outputWidthInches,
                          double outputHeightInches);

// A label's rectangle in view points, bottom-left y up: (x1, y1) its origin corner, (x2, y2) the
// opposite one.
struct LabelFrame {
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  bool operator==(const LabelFrame&) const = default;
  bool contains(int x, int y) const { return x1 <= x && x <= x2 && y1 <= y && y <= y2; }
};

// pixelsPerInch from labelPixelsPerInch; dpi is the output's, used for image labels.
LabelFrame labelFrame(const FontObject& label, double pixelsPerInch, int dpi);

}  // namespace plovik
