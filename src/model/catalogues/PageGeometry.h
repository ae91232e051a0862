#pragma once
// Placements, labels and templates are measured from the bottom-left of their page, y up; Qt draws
// from the top-left, y down. Model and engine code keep the first and convert here, where they draw.
#include <QRectF>

namespace plovik {

// A rectangle on a page: x and y are its left and bottom edges, y up.
struct PageRect {
  double x = 0, y = 0, width = 0, height = 0;
};

// The same rectangle in the coordinates of a QPainter on a page pageHeight pixels high.
inline QRectF toQtRect(const PageRect& rect, double pageHeight) {
  return QRectF(rect.x, pageHeight - rect.y - rect.height, rect.width, rect.height);
}

}  // namespace plovik
