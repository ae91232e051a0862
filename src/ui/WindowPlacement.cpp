#include "ui/WindowPlacement.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cmath>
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
  // shown: the window's show has passed already; its frame is looked for from now on.
  FramedWatch(QWidget& window, std::function<void()> place, bool shown = false)
      : QObject(&window), window_(window), place_(std::move(place)), shown_(shown) {
    window.installEventFilter(this);
    connect(&poll_, &QTimer::timeout, this, [this] {
      if (++polls_ >= kFramePolls)
        finish();
      else
        placeIfFramed();
    });
    if (shown_) poll_.start(kFramePollMs);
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

// Fits each window of the application into its screen when it is shown and once more when it is framed.
class ScreenKeeper final : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // The receiver first: an event another thread posts (to an object of Qt's or ours, never to a
    // window) was made on that thread and handed over inside Qt's queue, whose locking the race
    // detector cannot see.
    if (!watched->isWidgetType() || event->type() != QEvent::Show) return false;
    auto* window = static_cast<QWidget*>(watched);
    const Qt::WindowType type = window->windowType();
    if (!window->isWindow() || type == Qt::Popup || type == Qt::ToolTip || type == Qt::SplashScreen ||
        type == Qt::Desktop)
      return false;
    fit(*window);
    if (frameMargins(*window).isNull())
      new FramedWatch(
          *window, [window] { fit(*window); }, true);
    return false;
  }

 private:
  static void fit(QWidget& window) {
    const QRect frame = window.frameGeometry();
    const QRect fitted = fitFrameInto(frame, availableArea(window));
    if (fitted != frame) setWindowFrame(window, fitted);
  }
};

}  // namespace

QRect narrowedTo(const QRect& frame, int width) {
  if (frame.width() <= width || frame.width() <= 0 || width <= 0) return frame;
  return {frame.topLeft(), QSize(width, frame.height() * width / frame.width())};
}

std::unique_ptr<QObject> keepWindowsOnScreen() {
  auto keeper = std::make_unique<ScreenKeeper>();
  if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(keeper.get());
  return keeper;
}

QRect fitFrameInto(QRect frame, const QRect& available) {
  if (available.isEmpty()) return frame;
  frame.setSize(frame.size().boundedTo(available.size()));
  frame.moveLeft(std::clamp(frame.left(), available.left(), available.right() + 1 - frame.width()));
  frame.moveTop(std::clamp(frame.top(), available.top(), available.bottom() + 1 - frame.height()));
  return frame;
}

QRect controlWindowFrame(const QSize& frameSize, const QSize& leastFrameSize, int mainLeastWidth,
                         const QRect& available) {
  if (available.isEmpty()) return {QPoint(0, 0), frameSize};
  const int leftForMain =
      std::max(mainLeastWidth, static_cast<int>(std::ceil(kMainWindowLeastShare * available.width())));
  const int besideMain = available.width() - kControlWindowRightMargin - leftForMain;
  QSize size = frameSize;
  size.setWidth(std::min(size.width(), std::max(besideMain, leastFrameSize.width())));
  const int left = available.right() + 1 - size.width() - kControlWindowRightMargin;
  return fitFrameInto(QRect(QPoint(left, available.top()), size), available);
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
