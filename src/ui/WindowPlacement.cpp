#include "ui/WindowPlacement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <utility>

namespace plovik {

namespace {

constexpr int kControlWindowRightMargin = 10;

// Some window managers add their frame without moving or resizing the window's contents (a window
// already created when it was first placed gets static gravity): no event tells of the frame then, so
// after the window is shown its frame is also looked for, briefly, by a timer.
constexpr int kFramePollMs = 20;
constexpr int kFramePolls = 100;

class FramedWatch final : public QObject {
 public:
  FramedWatch(QWidget& window, std::function<void()> place)
      : QObject(&window), window_(window), place_(std::move(place)) {
    window.installEventFilter(this);
    connect(&poll_, &QTimer::timeout, this, [this] {
      if (++polls_ >= kFramePolls)
        finish();
      else
        placeIfFramed();
    });
  }

  bool eventFilter(QObject*, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (type == QEvent::Show && !shown_) {
      shown_ = true;
      place_();
      if (!frameMargins(window_).isNull())
        finish();
      else
        poll_.start(kFramePollMs);
    } else if ((type == QEvent::Move || type == QEvent::Resize) && shown_) {
      placeIfFramed();
    }
    return false;
  }

 private:
  void placeIfFramed() {
    if (frameMargins(window_).isNull()) return;
    place_();
    finish();
  }
  void finish() {
    poll_.stop();
    window_.removeEventFilter(this);
    deleteLater();
  }

  QWidget& window_;
  std::function<void()> place_;
  QTimer poll_;
  int polls_ = 0;
  bool shown_ = false;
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
