#include "ui/KeyEquivalentKeys.h"

#include <QAbstractButton>

#include "ui/view/PLVView.h"
#include "ui/control/PanelControls.h"

namespace plovik {

KeyEquivalentKeys::KeyEquivalentKeys(QWidget& mainWindow, PLVView& view, QWidget& controlWindow,
                                     QWidget& brushPanel, QWidget* eventPage, QObject* parent)
    : QObject(parent) {
  bind(mainWindow, {&mainWindow}, Live::WhileNotEditing);
  bind(brushPanel, {&controlWindow, &mainWindow}, Live::WhileEditing);
  if (eventPage != nullptr) bind(*eventPage, {&controlWindow}, Live::WhenShown);
  connect(&view, &PLVView::editorModeChanged, this, &KeyEquivalentKeys::editorChanged);
  editorChanged(view.isEditorOpen());
}

void KeyEquivalentKeys::bind(QWidget& controls, std::initializer_list<QWidget*> windows, Live live) {
  for (QAbstractButton* button : controls.findChildren<QAbstractButton*>()) {
    const QString key = keyEquivalent(button);
    if (key.isEmpty()) continue;
    for (QWidget* window : windows) {
      QWidget* owner = button->window() == window ? static_cast<QWidget*>(button) : window;
      auto* shortcut = new QShortcut(owner);
      // A disabled button ignores the click, as it ignores the mouse.
      connect(shortcut, &QShortcut::activated, button, [button] { button->click(); });
      keys_.push_back({shortcut, QKeySequence(key), live});
    }
  }
}

void KeyEquivalentKeys::editorChanged(bool open) {
  // A key that is not live has no sequence at all: a disabled shortcut would still take its key.
  for (const Key& key : keys_) {
    if (!key.shortcut) continue;
    const bool live = key.live == Live::WhenShown || (key.live == Live::WhileEditing) == open;
    key.shortcut->setKey(live ? key.sequence : QKeySequence());
  }
}

}  // namespace plovik
