/*
 * Shows values on sliders and buttons with their signals blocked, so that displaying one is not
 * mistaken for a user's edit, and turns slider positions and choice numbers back into values and
 * cells.
 */
#include "ui/PanelControls.h"

#include <QSignalBlocker>
#include <QVariant>
#include <algorithm>
#include <cmath>

namespace plovik {

void showValue(QSlider* slider, int value) {
  const QSignalBlocker blocker(slider);
  slider->setValue(value);
}

// With 100 steps, 0.256 rounds to position 26, which scaledValue reads as 0.26.
void showScaledValue(QSlider* slider, double value, int steps) {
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
  // Qt refuses to uncheck the checked button of an auto-exclusive group, so the rule is lifted
  // meanwhile.
  button->setAutoExclusive(false);
  button->setChecked(on);
  button->setAutoExclusive(exclusive);
}

void showChoice(std::span<QAbstractButton* const> cells, QAbstractButton* on) {
  // With exclusivity lifted, checking one cell unchecks no other, so all are cleared first.
  for (QAbstractButton* cell : cells) showChecked(cell, false);
  if (on) showChecked(on, true);
}

QAbstractButton* cellOfChoice(std::span<QAbstractButton* const> cells, int choice) {
  // Choices count from 1: 3 gives cells[2], while 0 gives null.
  return choice >= 1 && choice <= static_cast<int>(cells.size()) ? cells[static_cast<std::size_t>(choice - 1)]
                                                                 : nullptr;
}

QString keyEquivalent(const QObject* control) {
  return control ? control->property("keyEquivalent").toString() : QString();
}

}  // namespace plovik
