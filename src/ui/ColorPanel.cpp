#include "ui/ColorPanel.h"

#include <QColorDialog>
#include <QCoreApplication>
#include <QPointer>
#include <QVariant>
#include <QWidget>
#include <algorithm>

namespace plovik {

namespace {

QPointer<QColorDialog>& panelPointer() {
  static QPointer<QColorDialog> panel;
  return panel;
}

QMetaObject::Connection& currentAction() {
  static QMetaObject::Connection connection;
  return connection;
}

// A window must not outlive the application object.
void deletePanel() { delete panelPointer().data(); }

}  // namespace

QColorDialog& colorPanel() {
  QPointer<QColorDialog>& panel = panelPointer();
  if (!panel) {
    panel = new QColorDialog();
    panel->setObjectName("sharedColorPanel");
    panel->setOptions(QColorDialog::NoButtons | QColorDialog::DontUseNativeDialog);
    panel->setModal(false);
    qAddPostRoutine(deletePanel);
  }
  return *panel;
}

void showColorPanel(const QString& title, const QColor& current, QObject* context,
                    std::function<void(const QColor&)> action) {
  QColorDialog& panel = colorPanel();
  QObject::disconnect(currentAction());
  // Setting the colour first must not run the new action (nor the old one).
  panel.setCurrentColor(current);
  panel.setWindowTitle(title);
  currentAction() = QObject::connect(&panel, &QColorDialog::currentColorChanged, context,
                                     [action = std::move(action)](const QColor& colour) { action(colour); });
  panel.show();
  panel.raise();
  panel.activateWindow();
}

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

int truncatedByte(quint16 component) { return static_cast<int>(component * 255u / 65535u); }

}  // namespace plovik
