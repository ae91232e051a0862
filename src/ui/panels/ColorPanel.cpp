/*
 * Lends one shared colour dialog to whichever caller asked last, and converts colours for wells
 * and byte values. The caller's current colour is set while no action is connected, so opening the
 * panel does not count as choosing a colour.
 */
#include "ui/panels/ColorPanel.h"

#include <QColorDialog>
#include <QVariant>
#include <QWidget>
#include <algorithm>

#include "ui/panels/SharedPanel.h"

namespace plovik {

QColorDialog& colorPanel() {
  return sharedPanel<QColorDialog>([] {
    auto* panel = new QColorDialog();
    panel->setObjectName("sharedColorPanel");
    panel->setOptions(QColorDialog::NoButtons | QColorDialog::DontUseNativeDialog);
    return panel;
  });
}

void showColorPanel(const QString& title, const QColor& current, QObject* context,
                    std::function<void(const QColor&)> action) {
  QColorDialog& panel = colorPanel();
  bringPanelForward<QColorDialog, QColor>(
      panel, &QColorDialog::currentColorChanged, context,
      [&] {
        panel.setCurrentColor(current);
        panel.setWindowTitle(title);
      },
      std::move(action));
}

// The colour is kept as a property, which wellColor reads back, so the style sheet need not be
// parsed. Alpha is forced to opaque first.
void showWellColor(QWidget* well, const QColor& colour) {
  QColor opaque = colour.toRgb();
  opaque.setAlphaF(1.0f);
  well->setProperty("wellColor", opaque);
  well->setStyleSheet(QStringLiteral("background-color: %1;").arg(opaque.name()));
}

QColor wellColor(const QWidget* well) { return well->property("wellColor").value<QColor>(); }

QColor byteColor(int red, int green, int blue) {
  return QColor(std::clamp(red, 0, 255), std::clamp(green, 0, 255), std::clamp(blue, 0, 255));
}

// For example, byte 128 is held as 32896, and 32896 * 255 / 65535 gives 128 again.
int truncatedByte(quint16 component) { return static_cast<int>(component * 255u / 65535u); }

}  // namespace plovik
