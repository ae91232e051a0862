#include "ui/MessageBoxAlerts.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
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

}  // namespace

std::unique_ptr<QMessageBox> alertBox(const AlertRequest& request) {
  auto box = std::make_unique<QMessageBox>();
  const QString title = QString::fromStdString(request.title);
  const QString message = QString::fromStdString(request.message);
  box->setWindowTitle(title.isEmpty() ? QGuiApplication::applicationDisplayName() : title);
  box->setText(title.isEmpty() ? message : title);
  if (!title.isEmpty()) box->setInformativeText(message);
  std::vector<QPushButton*> buttons;
  for (const std::string& name : request.buttons)
    buttons.push_back(box->addButton(QString::fromStdString(name), QMessageBox::AcceptRole));
  if (!buttons.empty()) box->setDefaultButton(buttons.front());

  // A message box wraps its texts at a width of its own choosing, far narrower than a file path: each
  // text is held open to its widest line.
  const QScreen* screen = QGuiApplication::primaryScreen();
  const int limit = screen != nullptr
                        ? static_cast<int>(kMaxScreenShare * screen->availableGeometry().width())
                        : std::numeric_limits<int>::max();
  for (QLabel* label : box->findChildren<QLabel*>())
    if (!label->text().isEmpty())
      label->setMinimumWidth(std::min(limit, widestLine(label->text(), label->font()) + 2 * label->margin()));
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
}

}  // namespace plovik
