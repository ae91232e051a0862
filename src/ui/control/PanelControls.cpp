/*
 * Moves values between stored state and the controls of the adjustment pages. The show functions
 * block a control's signals while they set it, so a refresh does not run the handlers that store
 * values and request passes.
 */
#include "ui/control/PanelControls.h"

#include <QSignalBlocker>
#include <QVariant>
#include <algorithm>
#include <cctype>
#include <cmath>

namespace plovik {

void showValue(QSlider* slider, int value) {
  const QSignalBlocker blocker(slider);
  slider->setValue(value);
}

void showScaledValue(QSlider* slider, double value, int steps) {
  // With 10 steps, a value of 92.5 becomes position 925, and scaledValue turns 925 back into 92.5.
  const double position = std::round(value * steps);
  // Out-of-range and non-finite values park the slider at an end rather than overflowing the int.
  const double clamped = std::isfinite(position)
                             ? std::clamp(position, double(slider->minimum()), double(slider->maximum()))
                             : double(slider->minimum());
  showValue(slider, static_cast<int>(clamped));
}

float scaledValue(const QSlider* slider, int steps) {
  return static_cast<float>(slider->value()) / static_cast<float>(steps);
}

void showChecked(QAbstractButton* button, bool on) {
  const QSignalBlocker blocker(button);
  const bool exclusive = button->autoExclusive();
  // While this is off, turning a button on does not turn its neighbours off either. The former
  // setting is put back so that clicks stay exclusive.
  button->setAutoExclusive(false);
  button->setChecked(on);
  button->setAutoExclusive(exclusive);
}

void showChoice(std::span<QAbstractButton* const> cells, QAbstractButton* on) {
  // All cells go off first because showChecked does not clear the others itself.
  for (QAbstractButton* cell : cells) showChecked(cell, false);
  if (on) showChecked(on, true);
}

QAbstractButton* cellOfChoice(std::span<QAbstractButton* const> cells, int choice) {
  // Choice 1 is the first cell; 0, or one more than the number of cells, gives nullptr.
  return choice >= 1 && choice <= static_cast<int>(cells.size()) ? cells[static_cast<std::size_t>(choice - 1)]
                                                                 : nullptr;
}

QString keyEquivalent(const QObject* control) {
  return control ? control->property("keyEquivalent").toString() : QString();
}

int typedInteger(const QString& text, Range range) {
  const QByteArray bytes = text.toLatin1();
  qsizetype i = 0;
  while (i < bytes.size() && std::isspace(static_cast<unsigned char>(bytes[i]))) ++i;
  bool negative = false;
  // One sign at most is taken: in "--5" the second sign ends the number, which leaves 0.
  if (i < bytes.size() && (bytes[i] == '-' || bytes[i] == '+')) negative = bytes[i++] == '-';
  // Digits beyond the range's reach change nothing: the value is held at its bound from there on.
  const double limit = std::max(std::abs(range.min), std::abs(range.max)) + 1;
  double value = 0;
  for (; i < bytes.size() && std::isdigit(static_cast<unsigned char>(bytes[i])); ++i)
    value = std::min(value * 10 + (bytes[i] - '0'), limit);
  // For a range of 0 to 100, "250" is held at 101 while its digits are read and ends as 100; "-5"
  // ends as 0.
  return static_cast<int>(std::clamp(negative ? -value : value, range.min, range.max));
}

}  // namespace plovik
