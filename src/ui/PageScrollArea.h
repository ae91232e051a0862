#pragma once
// A scroll area around the control window's pages: it asks for the room its pages need, so the window
// shows them whole where the screen allows, and scrolls them where it does not.
#include <QScrollArea>

namespace plovik {

class PageScrollArea final : public QScrollArea {
  Q_OBJECT
 public:
  explicit PageScrollArea(QWidget* parent = nullptr);

  QSize sizeHint() const override;
  // As wide as the pages must be, and only a little tall.
  QSize minimumSizeHint() const override;

 private:
  QSize around(QSize pages) const;
};

}  // namespace plovik
