#include "ui/MessageBoxAlerts.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QScreen>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace plovik {

namespace {

// The widest line of text in font.
int widestLine(const QString& text, const QFont& font) {
  const QFontMetricsF metrics(font);
  double widest = 0;
  for (const QString& line : text.split('\n')) widest = std::max(widest, metrics.horizontalAdvance(line));
  // Text is laid out at fractional positions: round up, with a pixel to spare.
  return static_cast<int>(std::ceil(widest)) + 1;
}

// A box never grows past this share of the screen's width; longer lines wrap.
constexpr double kMaxScreenShare = 0.6;
// Qt fixes a message box's width at most at the screen's width less this (the whole width on screens
// up to 1024 pixels) and never above 1000 pixels: a label held wider is cut at the box's right edge.
constexpr int kQtScreenReserve = 480, kQtSmallScreen = 1024, kQtWidestBox = 1000;

// What Qt adds to the window title's width when it sizes a message box by its title.
constexpr int kTitleBarExtra = 50;

// The widest a label of box may be on a screen of screenWidth, the box's margins and icon column left.
int labelWidthLimit(const QMessageBox& box, int screenWidth) {
  const int boxLimit =
      screenWidth <= kQtSmallScreen ? screenWidth : std::min(screenWidth - kQtScreenReserve, kQtWidestBox);
  int limit = std::min(boxLimit, static_cast<int>(kMaxScreenShare * screenWidth));
  if (const QLayout* layout = box.layout()) {
    const QMargins margins = layout->contentsMargins();
    limit -= margins.left() + margins.right() + 2 * std::max(0, layout->spacing());
  }
  if (const auto* icon = box.findChild<QLabel*>("qt_msgboxex_icon_label")) limit -= icon->sizeHint().width();
  return std::max(limit, 1);
}

// text with a break opportunity (a zero-width space) inside every word too wide for width, so that a
// long path wraps too: after each separator, and between any two characters of a run still too wide.
QString breakableWords(const QString& text, const QFont& font, int width) {
  static constexpr QChar kBreak(0x200B);
  const QFontMetricsF metrics(font);
  const auto tooWide = [&](const QString& word) { return metrics.horizontalAdvance(word) > width; };
  QStringList lines = text.split('\n');
  for (QString& line : lines) {
    QStringList words = line.split(' ');
    for (QString& word : words) {
      if (!tooWide(word)) continue;
      QStringList pieces;
      QString piece;
      for (const QChar c : word) {
        piece += c;
        if (QStringLiteral("/\\._-,:;=&?").contains(c)) pieces.push_back(std::exchange(piece, {}));
      }
      pieces.push_back(piece);
      for (QString& part : pieces)
        if (tooWide(part)) part = QStringList(part.split(QString(), Qt::SkipEmptyParts)).join(kBreak);
      word = pieces.join(kBreak);
    }
    line = words.join(' ');
  }
  return lines.join('\n');
}

}  // namespace

std::unique_ptr<QMessageBox> alertBox(const AlertRequest& request) {
  auto box = std::make_unique<QMessageBox>();
  const QString title = QString::fromStdString(request.title);
  const QString message = QString::fromStdString(request.message);
  box->setTextFormat(Qt::PlainText);
  box->setText(title.isEmpty() ? message : title);
  if (!title.isEmpty()) box->setInformativeText(message);
  std::vector<QPushButton*> buttons;
  for (const std::string& name : request.buttons)
    buttons.push_back(box->addButton(QString::fromStdString(name), QMessageBox::AcceptRole));
  if (!buttons.empty()) box->setDefaultButton(buttons.front());

  // A message box wraps its texts at a width of its own choosing, far narrower than a file path: each
  // text is held open to its widest line, up to what the box can show on the screen; a longer text
  // wraps, long words included, and the box grows in height to show it whole.
  const QScreen* screen = QGuiApplication::primaryScreen();
  const int limit = screen != nullptr ? labelWidthLimit(*box, screen->availableGeometry().width())
                                      : std::numeric_limits<int>::max();
  // The box grows to show its window title whole too: a long one is cut there, the label shows it whole.
  const QFontMetrics titleMetrics(QApplication::font("QMdiSubWindowTitleBar"));
  box->setWindowTitle(
      titleMetrics.elidedText(title.isEmpty() ? QGuiApplication::applicationDisplayName() : title,
                              Qt::ElideRight, limit - kTitleBarExtra));
  for (QLabel* label : box->findChildren<QLabel*>()) {
    if (label->text().isEmpty()) continue;
    const int width = std::min(limit, widestLine(label->text(), label->font()) + 2 * label->margin());
    label->setText(breakableWords(label->text(), label->font(), width - 2 * label->margin()));
    label->setWordWrap(true);
    // Also at most: the box measures a label unwrapped first, and would grow past the screen.
    label->setFixedWidth(width);
  }
  return box;
}

MessageBoxAlerts::~MessageBoxAlerts() {
  guard_.close();
  if (box_) box_->disconnect();
}

void MessageBoxAlerts::show(AlertRequest request, std::function<void(int)> onAnswer) {
  {
    std::lock_guard lock(mutex_);
    const auto same = std::find_if(waiting_.begin(), waiting_.end(), [&](const Waiting& waiting) {
      return !onAnswer && !waiting.onAnswer && waiting.request.title == request.title &&
             waiting.request.message == request.message && waiting.request.buttons == request.buttons;
    });
    if (same != waiting_.end()) {
      ++same->count;
    } else {
      waiting_.push_back({std::move(request), std::move(onAnswer)});
    }
  }
  guard_.post([this] { showNext(); });
}

void MessageBoxAlerts::showNext() {
  if (box_) return;
  Waiting next;
  {
    std::lock_guard lock(mutex_);
    if (waiting_.empty()) return;
    next = std::move(waiting_.front());
    waiting_.pop_front();
  }
  if (next.count > 1) {
    std::string& message = next.request.message;
    message += (message.empty() ? "" : "\n\n") + std::string("This happened ") + std::to_string(next.count) +
               " times.";
  }
  // Boxes shown one after the other give the focus back to where it was before the first.
  if (!focusBefore_) focusBefore_ = QApplication::focusWidget();
  box_ = alertBox(next.request);
  boxAnswer_ = std::move(next.onAnswer);
  // Modal without a loop of its own: the box never runs the alerts posted while it is open inside
  // itself, so boxes never nest.
  box_->setWindowModality(Qt::ApplicationModal);
  QObject::connect(box_.get(), &QDialog::finished, box_.get(), [this] { boxFinished(); });
  box_->show();
}

void MessageBoxAlerts::boxFinished() {
  QMessageBox* box = box_.release();
  const std::function<void(int)> onAnswer = std::exchange(boxAnswer_, {});
  const int answer = static_cast<int>(box->buttons().indexOf(box->clickedButton()));
  // The box is still delivering its signal.
  box->deleteLater();
  if (onAnswer && answer >= 0) onAnswer(answer);
  showNext();
  if (!box_) giveFocusBack();
}

void MessageBoxAlerts::giveFocusBack() {
  QWidget* const widget = focusBefore_;
  focusBefore_ = nullptr;
  if (widget == nullptr || !widget->isVisible()) return;
  // The window is active again with the widget focused, as before the alert; a widget that can no
  // longer take the focus (switched off meanwhile) leaves it to the one its window gave it to.
  widget->window()->activateWindow();
  if (widget->isEnabled()) widget->setFocus(Qt::ActiveWindowFocusReason);
}

}  // namespace plovik
