#include "ui/WindowPlacement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <utility>

namespace plovik {

namespace {

constexpr int kControlWindowRightMargin = 10;

class FramedWatch final : public QObject {
 public:
  FramedWatch(QWidget& window, std::function<void()> place) : QObject(&window), place_(std::move(place)) {
    window.installEventFilter(this);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* window = static_cast<QWidget*>(watched);
    const QEvent::Type type = event->type();
    if (type == QEvent::Show && !shown_) {
      shown_ = true;
      framed_ = !frameMargins(*window).isNull();
      place_();
    } else if ((type == QEvent::Move || type == QEvent::Resize) && shown_ && !framed_ &&
               !frameMargins(*window).isNull()) {
      framed_ = true;
      place_();
    }
    if (shown_ && framed_) {
      window->removeEventFilter(this);
      deleteLater();
    }
    return false;
  }

 private:
  std::function<void()> place_;
  bool shown_ = false;
  bool framed_ = false;
};

}  // namespace

QRect fitFrameInto(QRect frame, const QRect& available) {
  if (available.isEmpty()) return frame;
  frame.setSize(frame.size().boundedTo(available.size()));
  frame.moveLeft(std::clamp(frame.left(), available.left(), available.right() + 1 - frame.width()));
  frame.moveTop(std::clamp(frame.top(), available.top(), available.bottom() + 1 - frame.height()));
  return frame;
}

QRect controlWindowFrame(const QSize& frameSize, const QRect& available) {
  if (available.isEmpty()) return {QPoint(0, 0), frameSize};
  const int left = available.right() + 1 - frameSize.width() - kControlWindowRightMargin;
  return fitFrameInto(QRect(QPoint(left, available.top()), frameSize), available);
}

QMargins frameMargins(const QWidget& window) {
  const QRect inner = window.geometry();
  const QRect outer = window.frameGeometry();
  return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
          outer.bottom() - inner.bottom()};
}

void setWindowFrame(QWidget& window, const QRect& frame) {
  const QMargins margins = frameMargins(window);
  window.resize(frame.marginsRemoved(margins).size());
  // A window's position is that of its frame.
  window.move(frame.topLeft());
}

QRect availableArea(const QWidget& window) {
  const QScreen* screen = window.isVisible() ? window.screen() : QGuiApplication::primaryScreen();
  return screen != nullptr ? screen->availableGeometry() : QRect();
}

void placeAgainWhenFramed(QWidget& window, std::function<void()> place) {
  new FramedWatch(window, std::move(place));
}

}  // namespace plovik
