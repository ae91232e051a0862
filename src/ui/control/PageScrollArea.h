#pragma once
// A scroll area around the control window's stack of pages. It asks for the room its tallest page
// needs, so the window can show every page whole where the screen allows; the stack itself takes the
// size of the page it shows, so only a page taller than the room scrolls. Each page keeps its own
// scroll position: a page shown again shows where it was left.
#include <QHash>
#include <QPointer>
#include <QScrollArea>
#include <initializer_list>
#include <vector>

class QStackedWidget;

namespace plovik {

class PageScrollArea final : public QScrollArea {
  Q_OBJECT
 public:
  explicit PageScrollArea(QWidget* parent = nullptr);

  // Takes the stack over as the scrolled widget. Each of inner, a stack inside one of its pages, sizes
  // to its page too, and each of its pages keeps a scroll position of its own.
  void setPages(QStackedWidget* pages, std::initializer_list<QStackedWidget*> inner = {});

  QSize sizeHint() const override;
  // As wide as the widest page must be, and only a little tall.
  QSize minimumSizeHint() const override;

 private:
  QSize around(QSize pages) const;
  // The page shown: the outer stack's, or an inner stack's inside it.
  QWidget* shownPage() const;
  // Another page shows: at the position it was left at, in the range of its own height.
  void showAtItsPosition();

  QStackedWidget* pages_ = nullptr;
  std::vector<QPointer<QStackedWidget>> inner_;
  QPointer<QWidget> shown_;
  QHash<QWidget*, int> positions_;
  bool switching_ = false;
};

}  // namespace plovik
