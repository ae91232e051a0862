// The image view: zoom and drawing.
#include "ui/view/PLVView.h"

#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <utility>

#include "ui/view/MatteView.h"

namespace plovik {

namespace {

// The full-resolution picture into target: the rows of a pass under way over the picture of before.
void drawComposite(QPainter& painter, const QRectF& target, const ViewFrame& frame) {
  if (!frame.partial()) {
    if (frame.full) painter.drawImage(target, std::as_const(*frame.full).image());
    return;
  }
  const PixelBuffer& pass = *frame.passComposite;
  const int rows = std::clamp(frame.passRows, 0, pass.height());
  const double scale = target.height() / pass.height();
  const auto drawRows = [&](const PixelBuffer& picture, int first, int last) {
    if (last <= first) return;
    painter.drawImage(QRectF(target.x(), target.y() + first * scale, target.width(), (last - first) * scale),
                      picture.image(), QRectF(0, first, picture.width(), last - first));
  };
  drawRows(pass, 0, rows);
  if (const PixelBuffer* before = frame.compositeAt(rows)) drawRows(*before, rows, pass.height());
}

}  // namespace

PLVView::PLVView(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::StrongFocus);
  // The brush cursor follows the mouse without a button.
  setMouseTracking(true);
}

void PLVView::setSystemInfo(SystemInfo& composition, ViewInput& input) {
  pMySystemInfo = &composition;
  input_ = &input;
  dScreenZoom = 1;
  editor_.bSelectColorMode = false;
  // The worker may not have rendered yet: start from the composition's own output size.
  frame_.output = captureOutputGeometry(composition);
  InitEditor();
}

void PLVView::showFrame(ViewFrame frame) {
  // What is mailed and printed is a whole picture a pass ended with, never the rows of one under way;
  // one shown only under a preview or such rows as well.
  if (pMySystemInfo != nullptr) {
    if (frame.whole)
      pMySystemInfo->pShownComposite = frame.whole;
    else if (!frame.lowRes && !frame.partial())
      pMySystemInfo->pShownComposite = frame.full;
  }
  frame_ = std::move(frame);
  update();
}

QSizeF PLVView::containerSize() const {
  const QWidget* container = mainPLVScrollView ? mainPLVScrollView->parentWidget() : nullptr;
  return container ? QSizeF(container->size()) : QSizeF();
}

void PLVView::EnterEventMode() { window()->setWindowTitle("Main Window - Event Mode"); }

void PLVView::setZoomHome() {
  const QSizeF window = containerSize();
  const auto geometry =
      zoomHomeGeometry(window.width(), window.height(), frame_.output.pixelWidth, frame_.output.pixelHeight);
  if (!geometry) return;
  dZoom = 1;
  applyZoom(*geometry);
}

void PLVView::setZoomMagnify() {
  const QSizeF window = containerSize();
  const auto geometry = zoomMagnifyGeometry(window.width(), window.height(), frame_.output.pixelWidth,
                                            frame_.output.pixelHeight, dZoom + kZoomStep);
  if (!geometry) return;
  dZoom += kZoomStep;
  applyZoom(*geometry);
}

void PLVView::windowDidResize() {
  if (dZoom < 1.01) setZoomHome();
}

void PLVView::applyZoom(const ZoomGeometry& geometry) {
  if (mainPLVScrollView) {
    // Sizes truncated like the view's, so the scroll view holds the fitted view exactly.
    const QRectF placed = toTopLeft(geometry.scrollFrame, containerSize().height());
    mainPLVScrollView->setGeometry(qRound(placed.x()), qRound(placed.y()), static_cast<int>(placed.width()),
                                   static_cast<int>(placed.height()));
    mainPLVScrollView->setScrollers(geometry.scrollers);
  }
  myZoomFrame = QRectF(0, 0, geometry.viewWidth, geometry.viewHeight);
  resize(static_cast<int>(geometry.viewWidth), static_cast<int>(geometry.viewHeight));
  dScreenZoom = frame_.output.pixelHeight / geometry.viewHeight;
  update();
}

void PLVView::paintEvent(QPaintEvent* event) {
  if (pMySystemInfo == nullptr) return;
  const SystemInfo& si = *pMySystemInfo;
  const double viewHeight = height();
  const UpRect area = toBottomLeft(QRectF(event->rect()), viewHeight);
  iDisplayWidth = static_cast<int>(area.width);
  iDisplayHeight = static_cast<int>(area.height);

  QPainter painter(this);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.fillRect(rect(), Qt::black);
  if (si.bOutputTransparency) drawTransparencyGrid(painter, area);

  if (!frame_.lowRes && si.bShowAlpha) {
    const QImage matte = matteImage(frame_, event->rect(), QSizeF(size()));
    if (matte.isNull()) return;
    painter.drawImage(event->rect(), matte);
  } else if (frame_.lowRes) {
    if (frame_.preview) painter.drawImage(QRectF(rect()), std::as_const(*frame_.preview).image());
  } else {
    drawComposite(painter, QRectF(rect()), frame_);
  }

  if (editor_.isOpen()) ShowCursorInView(painter);
  if (bShowTextCursor) ShowSelectedTextOptions(painter, iX1Text, iY1Text, iX2Text, iY2Text);
}

void PLVView::drawTransparencyGrid(QPainter& painter, const UpRect& area) {
  const int x0 = static_cast<int>(std::floor(static_cast<int>(area.x) / 10.0)) * 10;
  const int y0 = static_cast<int>(std::floor(static_cast<int>(area.y) / 10.0)) * 10;
  const double viewHeight = height();
  for (int offset = 0; offset < area.width + 40; offset += 10)
    painter.fillRect(toTopLeft({double(x0 + offset), double(y0), 5, area.height + 10}, viewHeight),
                     Qt::white);
  for (int offset = 0; offset < area.height + 40; offset += 10)
    painter.fillRect(toTopLeft({double(x0), double(y0 + offset), area.width + 10, 5}, viewHeight), Qt::white);
}

void PLVView::ShowSelectedTextOptions(QPainter& painter, int x1, int y1, int x2, int y2) {
  const double viewHeight = height();
  // The dotted edges: one red dot per point, so a whole edge is one run of dots.
  if (x1 < x2) {
    for (int y : {y1, y2})
      painter.fillRect(toTopLeft({double(x1), double(y), double(x2 - x1), 1}, viewHeight), Qt::red);
  }
  if (y1 < y2) {
    for (int x : {x1, x2})
      painter.fillRect(toTopLeft({double(x), double(y1), 1, double(y2 - y1)}, viewHeight), Qt::red);
  }
  if (pMySystemInfo->pTextIconEdit) drawIcon(painter, *pMySystemInfo->pTextIconEdit, x2, y2);
  if (pMySystemInfo->pTextIconDelete) drawIcon(painter, *pMySystemInfo->pTextIconDelete, x1, y1);
}

void PLVView::drawIcon(QPainter& painter, const PixelBuffer& icon, int x, int y) {
  const int w = icon.width(), h = icon.height();
  if (h < 1) return;
  // Centred on the corner; rows are top-down, so the icon stands upright on screen.
  const QRectF place = toTopLeft({double(x - w / 2), double(y - h / 2), double(w), double(h)}, height());
  for (int i = 0; i < h; ++i) {
    const std::uint8_t* row = icon.row(i);
    for (int j = 0; j < w; ++j) {
      const std::uint8_t* pixel = row + j * 4;
      if (pixel[3] == 0) continue;
      painter.fillRect(QRectF(place.x() + j, place.y() + i, 1, 1), QColor(pixel[0], pixel[1], pixel[2]));
    }
  }
}

}  // namespace plovik
