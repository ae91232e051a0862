/*
 * Works out where the scroll view and its image view go in a window, which number a mouse action
 * gets, and where a label lies on the view. The functions are pure: they share no state and can be
 * called in any order. Both zoom functions fit by height first and hand over to fittedToWidth when
 * the result would be wider than the window. labelFrame takes the scale that labelPixelsPerInch
 * derives from the view size, so labels follow the magnification.
 */
#include "ui/view/ViewGeometry.h"

#include <algorithm>

namespace plovik {

namespace {
// Top and bottom margins of the window around the scroll view, and its side margins.
constexpr double kVerticalMargins = 80;
constexpr double kSideMargins = 20;
// Part of kVerticalMargins: of its 80 points, 10 lie below the scroll view and the other 70 above
// it.
constexpr double kBottomMargin = 10;

// Its own inverse, which is why both directions use it: in a container 100 high, y 10 with height
// 20 gives 70, and 70 gives 10 again.
double flipY(double y, double height, double containerHeight) { return containerHeight - y - height; }

// The output fitted to the window's width and centred both ways.
ZoomGeometry fittedToWidth(double windowWidth, double windowHeight, double availableWidth, int outputWidth,
                           int outputHeight) {
  ZoomGeometry geometry;
  const double width = availableWidth;
  // Divides by outputWidth, so callers must have ruled out zero. With 500 points available, an
  // output of 2000 x 1000 becomes 500 x 250.
  const double height = std::max(1.0, outputHeight * width / outputWidth);
  geometry.scrollFrame = {(windowWidth - width) / 2, (windowHeight - height) / 2, width, height};
  geometry.viewWidth = width;
  geometry.viewHeight = height;
  return geometry;
}
}  // namespace

QRectF toTopLeft(const UpRect& rect, double containerHeight) {
  return {rect.x, flipY(rect.y, rect.height, containerHeight), rect.width, rect.height};
}

UpRect toBottomLeft(const QRectF& rect, double containerHeight) {
  return {rect.x(), flipY(rect.y(), rect.height(), containerHeight), rect.width(), rect.height()};
}

QPointF toBottomLeft(const QPointF& point, double containerHeight) {
  return {point.x(), flipY(point.y(), 0, containerHeight)};
}

std::optional<ZoomGeometry> zoomHomeGeometry(double windowWidth, double windowHeight, int outputWidth,
                                             int outputHeight) {
  if (outputWidth <= 0 || outputHeight <= 0) return std::nullopt;
  const double availableHeight = std::max(1.0, windowHeight - kVerticalMargins);
  const double availableWidth = std::max(1.0, windowWidth - kSideMargins);
  const double width = std::max(1.0, outputWidth * availableHeight / outputHeight);
  const double x = (windowWidth - width) / 2;
  // A window of 520 x 400 leaves 320 points of height; an output of 2000 x 1000 would then be 640
  // wide, x would be -60, and the width decides instead.
  if (x < 0) return fittedToWidth(windowWidth, windowHeight, availableWidth, outputWidth, outputHeight);
  ZoomGeometry geometry;
  geometry.scrollFrame = {x, kBottomMargin, width, availableHeight};
  geometry.viewWidth = width;
  geometry.viewHeight = availableHeight;
  return geometry;
}

std::optional<ZoomGeometry> zoomMagnifyGeometry(double windowWidth, double windowHeight, int outputWidth,
                                                int outputHeight, double zoom) {
  if (outputWidth <= 0 || outputHeight <= 0) return std::nullopt;
  const double availableHeight = std::max(1.0, windowHeight - kVerticalMargins);
  const double availableWidth = std::max(1.0, windowWidth - kSideMargins);
  ZoomGeometry geometry;
  // Only the frame is capped here; the view keeps its full size below. In a 520 x 400 window, a
  // square output at zoom 2 gets a 500 x 320 frame around a 640 x 640 view.
  const double width = std::min(availableWidth, outputWidth * availableHeight * zoom / outputHeight);
  const double x = (windowWidth - width) / 2;
  if (x < 0) {
    geometry = fittedToWidth(windowWidth, windowHeight, availableWidth, outputWidth, outputHeight);
  } else {
    geometry.scrollFrame = {x, kBottomMargin, width, availableHeight};
  }
  // Set after both branches, because fittedToWidth has filled in unmagnified view sizes that must
  // be replaced.
  geometry.viewHeight = std::max(1.0, zoom * availableHeight);
  geometry.viewWidth = std::max(1.0, outputWidth * geometry.viewHeight / outputHeight);
  geometry.scrollers = true;
  return geometry;
}

int mouseModeFor(int action, int target) {
  // Each target owns a pair of modes, the odd one for moving and the next for scaling: target 3
  // with action 2 gives 5 + 1 = 6. Other targets count as foreground, other actions as moving.
  const int base = target == 2 ? 3 : target == 3 ? 5 : 1;
  return base + (action == 2 ? 1 : 0);
}

double labelPixelsPerInch(double viewWidth, double viewHeight, double outputWidthInches,
                          double outputHeightInches) {
  // A 6 x 4 inch output shown 600 points wide gives 100. A square output takes the height below.
  if (outputHeightInches < outputWidthInches)
    return outputWidthInches > 0 ? viewWidth / outputWidthInches : 0;
  return outputHeightInches > 0 ? viewHeight / outputHeightInches : 0;
}

LabelFrame labelFrame(const FontObject& label, double pixelsPerInch, int dpi) {
  const double p = pixelsPerInch;
  LabelFrame frame;
  frame.x1 = static_cast<int>(label.xPos * p);
  frame.y1 = static_cast<int>(label.yPos * p);
  double width = 0, height = 0;
  if (!label.isImage) {
    // Text sizes are in points, 72 to the inch: 144 at 100 pixels per inch and scale 1 gives 200.
    width = label.rectSizeWidth * p / 72 * label.dGlobalScaleX;
    height = label.rectSizeHeight * p / 72 * label.dGlobalScaleY;
  } else if (dpi > 0) {
    width = label.imageSizeWidth / dpi * p * label.dGlobalScaleX;
    height = label.imageSizeHeight / dpi * p * label.dGlobalScaleY;
  }
  // The size is truncated apart from the origin, so it does not vary with the label's position:
  // origin 10.7 and width 20.6 give 10 and 30, not 31. An image label without a positive dpi
  // shrinks to its origin corner.
  frame.x2 = static_cast<int>(width) + frame.x1;
  frame.y2 = static_cast<int>(height) + frame.y1;
  return frame;
}

}  // namespace plovik
