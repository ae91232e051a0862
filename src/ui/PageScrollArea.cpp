#include "ui/PageScrollArea.h"

#include <QScrollBar>

namespace plovik {

namespace {
// What a page shows at least while it scrolls.
constexpr int kMinimumPageHeight = 120;
}  // namespace

PageScrollArea::PageScrollArea(QWidget* parent) : QScrollArea(parent) {
  setWidgetResizable(true);
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

QSize PageScrollArea::around(QSize pages) const {
  // Room for the vertical scroll bar, so that a scrolled page is not narrowed under it.
  return pages + QSize(2 * frameWidth() + verticalScrollBar()->sizeHint().width(), 2 * frameWidth());
}

QSize PageScrollArea::sizeHint() const {
  return widget() != nullptr ? around(widget()->sizeHint()) : QScrollArea::sizeHint();
}

QSize PageScrollArea::minimumSizeHint() const {
  if (widget() == nullptr) return QScrollArea::minimumSizeHint();
  return around(QSize(widget()->minimumSizeHint().width(), kMinimumPageHeight));
}

}  // namespace plovik
