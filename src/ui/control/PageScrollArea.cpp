#include "ui/control/PageScrollArea.h"

#include <QScrollBar>
#include <QStackedWidget>
#include <algorithm>

namespace plovik {

namespace {
// What a page shows at least while it scrolls.
constexpr int kMinimumPageHeight = 120;
void askForCurrentPageOnly(QStackedWidget& stack) {
  // A stack is as large as its largest page unless the others are told to ask for nothing.
  for (int index = 0; index < stack.count(); ++index) {
    const QSizePolicy::Policy policy =
        index == stack.currentIndex() ? QSizePolicy::Preferred : QSizePolicy::Ignored;
    stack.widget(index)->setSizePolicy(policy, policy);
  }
  stack.updateGeometry();
}

// The size page asks for when each stack inside it shows its largest page.
QSize withLargestInnerPages(const QWidget& page) {
  QSize size = page.sizeHint();
  for (const QStackedWidget* inner : page.findChildren<QStackedWidget*>()) {
    int tallest = 0;
    for (int index = 0; index < inner->count(); ++index)
      tallest = std::max(tallest, inner->widget(index)->sizeHint().height());
    const QWidget* current = inner->currentWidget();
    if (current != nullptr) size.rheight() += std::max(0, tallest - current->sizeHint().height());
  }
  return size;
}

}  // namespace

void sizeStackToCurrentPage(QStackedWidget& stack) {
  QObject::connect(&stack, &QStackedWidget::currentChanged, &stack,
                   [&stack] { askForCurrentPageOnly(stack); });
  askForCurrentPageOnly(stack);
}

PageScrollArea::PageScrollArea(QWidget* parent) : QScrollArea(parent) {
  setWidgetResizable(true);
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

void PageScrollArea::setPages(QStackedWidget* pages) {
  pages_ = pages;
  setWidget(pages);
  sizeStackToCurrentPage(*pages);
  // Each page shows from its top.
  connect(pages, &QStackedWidget::currentChanged, this, [this] { verticalScrollBar()->setValue(0); });
}

QSize PageScrollArea::around(QSize pages) const {
  // Room for the vertical scroll bar, so that a scrolled page is not narrowed under it.
  return pages + QSize(2 * frameWidth() + verticalScrollBar()->sizeHint().width(), 2 * frameWidth());
}

QSize PageScrollArea::sizeHint() const {
  if (pages_ == nullptr) return QScrollArea::sizeHint();
  // The room of the largest page, so the window shows every page whole where the screen allows.
  QSize largest(0, 0);
  for (int index = 0; index < pages_->count(); ++index)
    largest = largest.expandedTo(withLargestInnerPages(*pages_->widget(index)));
  return around(largest);
}

QSize PageScrollArea::minimumSizeHint() const {
  if (pages_ == nullptr) return QScrollArea::minimumSizeHint();
  int widest = 0;
  for (int index = 0; index < pages_->count(); ++index)
    widest = std::max(widest, pages_->widget(index)->minimumSizeHint().width());
  return around(QSize(widest, kMinimumPageHeight));
}

}  // namespace plovik
