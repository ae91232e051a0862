#include "ui/MessageBoxAlerts.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/MainThread.h"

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

void MessageBoxAlerts::show(AlertRequest request, std::function<void(int)> onAnswer) {
  postToMain([request = std::move(request), onAnswer = std::move(onAnswer)] {
    const std::unique_ptr<QMessageBox> box = alertBox(request);
    box->exec();
    if (!onAnswer) return;
    const QList<QAbstractButton*> buttons = box->buttons();
    for (int i = 0; i < buttons.size(); ++i)
      if (box->clickedButton() == buttons[i]) onAnswer(i);
  });
}

}  // namespace plovik
