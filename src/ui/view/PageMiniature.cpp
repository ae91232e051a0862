/*
 * Fits a reduced output page into the widget and paints it, leaving the rectangle on the page to
 * the subclass. A change of size only marks the fit as stale; fitPage works it out again when a
 * paint or a subclass's mouse handler next needs it, and otherwise repeats its last answer.
 * Rectangles are kept with y up and flipped only when they are drawn.
 */
#include "ui/view/PageMiniature.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <limits>

namespace plovik {

namespace {
constexpr double kPageShare = 0.9;
// A page smaller than a point has no room to place anything in, and its sizes would divide by zero.
constexpr double kSmallestPage = 1.0;
}  // namespace

int truncatedInt(double value) {
  // NaN is caught first because the clamp would let it through, and the clamp precedes the cast
  // because converting an out-of-range double to int is undefined.
  if (std::isnan(value)) return 0;
  constexpr double lowest = std::numeric_limits<int>::min(), highest = std::numeric_limits<int>::max();
  return static_cast<int>(std::trunc(std::clamp(value, lowest, highest)));
}

PageMiniature::PageMiniature(QWidget* parent) : QWidget(parent) {}

void PageMiniature::setSystemInfo(SystemInfo& composition) {
  pMySystemInfo = &composition;
  imageSizeChange();
}

void PageMiniature::imageSizeChange() {
  bImageSizeChanged = true;
  update();
}

bool PageMiniature::usableOutput(const Output& output) const {
  return output.pixelWidth > 0 && output.pixelHeight > 0;
}

bool PageMiniature::fitPage() {
  if (pMySystemInfo == nullptr) return false;
  const SystemInfo& si = *pMySystemInfo;
  const Output output{si.iOutputPixelWidth, si.iOutputPixelHeight, si.dOutputImageWidthInInches,
                      si.iOutputImageDPI};
  if (!bImageSizeChanged && output == fitted_) return pageUsable_;
  // The request and the output are recorded before the checks, so a failed fit is remembered too
  // and not tried again until something changes.
  bImageSizeChanged = false;
  fitted_ = output;
  pageUsable_ = false;
  if (!usableOutput(output)) return false;

  const double viewWidth = width(), viewHeight = height();
  double pageWidth = 0, pageHeight = 0;
  // The longer side takes its share of the view and the other follows the aspect ratio. A 3000 by
  // 2000 output in a 400 by 300 view gives a 360 by 240 page at (20, 30) and a scale of 0.12.
  if (output.pixelWidth > output.pixelHeight) {
    pageWidth = kPageShare * viewWidth;
    pageHeight = pageWidth * output.pixelHeight / output.pixelWidth;
  } else {
    pageHeight = kPageShare * viewHeight;
    pageWidth = pageHeight * output.pixelWidth / output.pixelHeight;
  }
  // Written as negated comparisons so that NaN fails as well. On failure imageRect and dViewScale
  // keep their earlier values.
  if (!(pageWidth >= kSmallestPage) || !(pageHeight >= kSmallestPage)) return false;
  imageRect = {(viewWidth - pageWidth) / 2, (viewHeight - pageHeight) / 2, pageWidth, pageHeight};
  dViewScale = std::min(pageWidth / output.pixelWidth, pageHeight / output.pixelHeight);
  // Called once imageRect and dViewScale are set, since a subclass derives its own scales from
  // them.
  pageFitted(output);
  pageUsable_ = true;
  return true;
}

BitmapInfo* PageMiniature::activeBitmap() const {
  if (pMySystemInfo == nullptr) return nullptr;
  return pMySystemInfo->iActiveBitmap == 0 ? pMySystemInfo->pForegroundBitmapInfo.get()
                                           : pMySystemInfo->pBackgroundBitmapInfo.get();
}

void PageMiniature::fillUpRect(QPainter& painter, const UpRect& rect, const QColor& colour) const {
  painter.fillRect(toTopLeft(rect, height()), colour);
}

void PageMiniature::paintEvent(QPaintEvent*) {
  if (pMySystemInfo == nullptr) return;
  // Looked up before drawPlacement, which may read it.
  pActiveBitmap = activeBitmap();
  QPainter painter(this);
  painter.fillRect(rect(), QColor(Qt::gray));
  if (!fitPage()) return;
  drawPlacement(painter);
  painter.setPen(QColor(Qt::red));
  painter.setBrush(Qt::NoBrush);
  // Drawn last, so the outline stays visible over the placement.
  painter.drawRect(toTopLeft(imageRect, height()));
}

void PageMiniature::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Qt lays the view out after it was first drawn: the page follows the view's size.
  bImageSizeChanged = true;
}

}  // namespace plovik
