#pragma once
// A button that shows one opaque colour and tells whoever observes it each time its colour is set,
// whoever sets it (the panel refreshing itself, an eye-dropper pick, the shared colour panel).
#include <QColor>
#include <QPushButton>

namespace plovik {

class ColorWell : public QPushButton {
  Q_OBJECT
  Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
 public:
  explicit ColorWell(QWidget* parent = nullptr);

  QColor color() const { return color_; }
  void setColor(const QColor& colour);

 signals:
  void colorChanged(const QColor& colour);

 private:
  QColor color_{Qt::black};
};

}  // namespace plovik
