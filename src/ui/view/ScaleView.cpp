/*
 * Shows the active layer as a rectangle on the miniature page and turns a drag into a new layer
 * offset. The layer holds its offset in thousandths of the page's width and height; drawing
 * converts that to whole view points, and dragging converts it back. A press records the pointer
 * and the offset, and later moves are measured from those two.
 */
#include "ui/view/ScaleView.h"

#include <QMouseEvent>
#include <QPainter>

namespace plovik {

namespace {
constexpr int kThousandths = 1000;
}

ScaleView::ScaleView(QWidget* parent) : PageMiniature(parent) {}

void ScaleView::takeLayerOffset(const BitmapInfo& layer) {
  // An offset of 250 on a page 360 points wide gives 90 points.
  iXOrg = truncatedInt(static_cast<double>(layer.iOrgXoff) * imageRect.width / kThousandths);
  iYOrg = truncatedInt(static_cast<double>(layer.iOrgYoff) * imageRect.height / kThousandths);
}

void ScaleView::drawPlacement(QPainter& painter) {
  if (pActiveBitmap == nullptr) return;
  const BitmapInfo& layer = *pActiveBitmap;
  takeLayerOffset(layer);
  const double fittedWidth = layer.iOrgWidth * layer.fOrgScale * dViewScale;
  const double fittedHeight = layer.iOrgHeight * layer.fOrgScale * dViewScale;
  const double width = fittedWidth * layer.fScale, height = fittedHeight * layer.fScale;
  // The zoom grows the rectangle about its centre.
  iSoureImageXOrg = truncatedInt(-(width - fittedWidth) / 2);
  iSoureImageYOrg = truncatedInt(-(height - fittedHeight) / 2);
  sourceImageRect = {imageRect.x + iSoureImageXOrg + iXOrg, imageRect.y + iSoureImageYOrg + iYOrg, width,
                     height};
  fillUpRect(painter, sourceImageRect, layer.iBitmapType == 0 ? QColor(Qt::blue) : QColor(Qt::green));
}

void ScaleView::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const QPointF point = upPoint(event->position());
  iXMouseDown = truncatedInt(point.x());
  iYMouseDown = truncatedInt(point.y());
  pActiveBitmap = activeBitmap();
  // Taken from the layer now, not from the last drawing: the offset may have changed since.
  if (pActiveBitmap != nullptr && fitPage()) takeLayerOffset(*pActiveBitmap);
  iXMouseStart = iXOrg;
  iYMouseStart = iYOrg;
}

void ScaleView::mouseMoveEvent(QMouseEvent* event) {
  if (!(event->buttons() & Qt::LeftButton) || pActiveBitmap == nullptr || !fitPage()) return;
  const QPointF point = upPoint(event->position());
  // Measured from the press rather than the previous move, so truncation does not build up.
  // Pressed at 50 with offset 90, a move to 86 gives 126, stored as 350 thousandths of a 360 point
  // page.
  iXOrg = truncatedInt(point.x()) - iXMouseDown + iXMouseStart;
  iYOrg = truncatedInt(point.y()) - iYMouseDown + iYMouseStart;
  BitmapInfo& layer = *pActiveBitmap;
  // fitPage has just succeeded, so the page is at least one point each way and the divisor is not
  // zero.
  layer.iOrgXoff = truncatedInt(static_cast<double>(iXOrg) * kThousandths / imageRect.width);
  layer.iOrgYoff = truncatedInt(static_cast<double>(iYOrg) * kThousandths / imageRect.height);
  layer.bScaleChange = true;
  pMySystemInfo->StartUpdate();
  update();
}

}  // namespace plovik
