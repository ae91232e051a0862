/*
 * Paints the button in its stored colour, stripped of alpha, and signals every set, even of an
 * equal colour.
 */
#include "ui/editor/ColorWell.h"

namespace plovik {

ColorWell::ColorWell(QWidget* parent) : QPushButton(parent) { setColor(color_); }

void ColorWell::setColor(const QColor& colour) {
  color_ = QColor(colour.red(), colour.green(), colour.blue());
  setStyleSheet(QStringLiteral("background-color: %1;").arg(color_.name()));
  emit colorChanged(color_);
}

}  // namespace plovik
