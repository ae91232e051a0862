#pragma once
// One modeless panel of a kind (colour, font) for the whole application: created on first use, it
// lives until the application object goes. Each button that brings it forward points its change
// signal at that button's action alone.
#include <QCoreApplication>
#include <QObject>
#include <QPointer>
#include <functional>

namespace plovik {

template <class Dialog>
QPointer<Dialog>& sharedPanelPointer() {
  static QPointer<Dialog> panel;
  return panel;
}

// The panel, made by make (which names and sets it up) on first use.
template <class Dialog, class Make>
Dialog& sharedPanel(Make make) {
  QPointer<Dialog>& panel = sharedPanelPointer<Dialog>();
  if (!panel) {
    panel = make();
    panel->setModal(false);
    // A window must not outlive the application object.
    qAddPostRoutine([] { delete sharedPanelPointer<Dialog>().data(); });
  }
  return *panel;
}

// Disconnects the previous button's action, lets prepare set the panel up (which must not run any
// action), connects signal to action for as long as context exists, and brings the panel forward.
template <class Dialog, class Value>
void bringPanelForward(Dialog& panel, void (Dialog::*signal)(const Value&), QObject* context,
                       const std::function<void()>& prepare, std::function<void(const Value&)> action) {
  static QMetaObject::Connection current;
  QObject::disconnect(current);
  prepare();
  current = QObject::connect(&panel, signal, context, [action = std::move(action)](const Value& v) { action(v); });
  panel.show();
  panel.raise();
  panel.activateWindow();
}

}  // namespace plovik
