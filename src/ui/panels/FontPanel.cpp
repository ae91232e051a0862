/*
 * Lends one shared font dialog to whichever caller asked last; the current font is set while no
 * action is connected, so that opening the panel does not run the new action.
 */
#include "ui/panels/FontPanel.h"

#include <QFontDialog>

#include "ui/panels/SharedPanel.h"

namespace plovik {

QFontDialog& fontPanel() {
  return sharedPanel<QFontDialog>([] {
    auto* panel = new QFontDialog();
    panel->setObjectName("sharedFontPanel");
    panel->setOptions(QFontDialog::NoButtons | QFontDialog::DontUseNativeDialog);
    return panel;
  });
}

void showFontPanel(const QFont& current, QObject* context, std::function<void(const QFont&)> action) {
  QFontDialog& panel = fontPanel();
  bringPanelForward<QFontDialog, QFont>(
      panel, &QFontDialog::currentFontChanged, context, [&] { panel.setCurrentFont(current); }, std::move(action));
}

}  // namespace plovik
