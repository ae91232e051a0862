#pragma once
// The scroll view around the image view. The window controller places it and sizes the view inside
// it on every zoom; the scroll area itself never resizes or re-centres the view.
#include <QScrollArea>

namespace plovik {

class ScrollViewWorkaround : public QScrollArea {
  Q_OBJECT
 public:
  explicit ScrollViewWorkaround(QWidget* parent = nullptr);
  void setScrollers(bool on);
};

}  // namespace plovik
