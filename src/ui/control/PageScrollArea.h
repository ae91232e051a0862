#pragma once
// A scroll area around the control window's stack of pages. It asks for the room its tallest page
// needs, so the window can show every page whole where the screen allows; the stack itself takes the
// size of the page it shows, so only a page taller than the room scrolls.
#include <QScrollArea>

class QStackedWidget;

namespace plovik {

// From now on stack asks for the size of the page it shows, not of its largest page.
void sizeStackToCurrentPage(QStackedWidget& stack);

class PageScrollArea final : public QScrollArea {
  Q_OBJECT
 public:
  explicit PageScrollArea(QWidget* parent = nullptr);

  // Takes the stack over as the scrolled widget.
  void setPages(QStackedWidget* pages);

  QSize sizeHint() const override;
  // As wide as the widest page must be, and only a little tall.
  QSize minimumSizeHint() const override;

 private:
  QSize around(QSize pages) const;

  QStackedWidget* pages_ = nullptr;
};

}  // namespace plovik
