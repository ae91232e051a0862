/*
 * Lends one shared colour dialog to each caller in turn, with that caller's title, starting colour
 * and action.
 */
#include "ui/ColorPanel.h"

#include <QColorDialog>

#include "ui/SharedPanel.h"

namespace plovik {

QColorDialog& colorPanel() {
  return sharedPanel<QColorDialog>([] {
    auto* panel = new QColorDialog();
    panel->setObjectName("sharedColorPanel");
    // Without buttons there is no accept step, so a choice takes effect as soon as the current
    // colour changes.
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

}  // namespace plovik
