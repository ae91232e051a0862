#include "ui/control/PageScrollArea.h"

#include <QCoreApplication>
#include <QEvent>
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

// From now on stack asks for the size of the page it shows, not of its largest page.
void sizeStackToCurrentPage(QStackedWidget& stack) {
  QObject::connect(&stack, &QStackedWidget::currentChanged, &stack,
                   [&stack] { askForCurrentPageOnly(stack); });
  askForCurrentPageOnly(stack);
}

}  // namespace

PageScrollArea::PageScrollArea(QWidget* parent) : QScrollArea(parent) {
  setWidgetResizable(true);
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

void PageScrollArea::setPages(QStackedWidget* pages, std::initializer_list<QStackedWidget*> inner) {
  pages_ = pages;
  setWidget(pages);
  // Each stack takes its page's size before the page's position is set in the range that size gives.
  sizeStackToCurrentPage(*pages);
  connect(pages, &QStackedWidget::currentChanged, this, &PageScrollArea::showAtItsPosition);
  for (QStackedWidget* stack : inner) {
    inner_.emplace_back(stack);
    sizeStackToCurrentPage(*stack);
    connect(stack, &QStackedWidget::currentChanged, this, &PageScrollArea::showAtItsPosition);
  }
  shown_ = shownPage();
  connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int position) {
    if (!switching_ && shown_) positions_[shown_] = position;
  });
}

QWidget* PageScrollArea::shownPage() const {
  QWidget* page = pages_->currentWidget();
  for (const QPointer<QStackedWidget>& stack : inner_)
    if (stack && page && page->isAncestorOf(stack)) return stack->currentWidget();
  return page;
}

void PageScrollArea::showAtItsPosition() {
  shown_ = shownPage();
  switching_ = true;
  // The scroll range of the page now shown, at once rather than at the next layout.
  QEvent relayout(QEvent::LayoutRequest);
  QCoreApplication::sendEvent(this, &relayout);
  verticalScrollBar()->setValue(positions_.value(shown_, 0));
  switching_ = false;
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
