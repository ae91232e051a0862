#include "ui/FontPanel.h"

#include <QCoreApplication>
#include <QFontDialog>
#include <QPointer>

namespace plovik {

namespace {

QPointer<QFontDialog>& panelPointer() {
  static QPointer<QFontDialog> panel;
  return panel;
}

QMetaObject::Connection& currentAction() {
  static QMetaObject::Connection connection;
  return connection;
}

// A window must not outlive the application object.
void deletePanel() { delete panelPointer().data(); }

}  // namespace

QFontDialog& fontPanel() {
  QPointer<QFontDialog>& panel = panelPointer();
  if (!panel) {
    panel = new QFontDialog();
    panel->setObjectName("sharedFontPanel");
    panel->setOptions(QFontDialog::NoButtons | QFontDialog::DontUseNativeDialog);
    panel->setModal(false);
    qAddPostRoutine(deletePanel);
  }
  return *panel;
}

void showFontPanel(const QFont& current, QObject* context, std::function<void(const QFont&)> action) {
  QFontDialog& panel = fontPanel();
  QObject::disconnect(currentAction());
  // Setting the font first must not run the new action (nor the old one).
  panel.setCurrentFont(current);
  currentAction() = QObject::connect(&panel, &QFontDialog::currentFontChanged, context,
                                     [action = std::move(action)](const QFont& font) { action(font); });
  panel.show();
  panel.raise();
  panel.activateWindow();
}

}  // namespace plovik
