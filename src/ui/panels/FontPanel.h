#pragma once
// The application's one font panel: a modeless font dialog that a button brings forward with an
// action for the font chosen. Only the action of the button that brought it forward last runs.
#include <QFont>
#include <functional>

class QFontDialog;
class QObject;

namespace plovik {

// Shows the panel with current as its font. action runs on every font chosen, for as long as context
// exists and no other button has brought the panel forward since.
void showFontPanel(const QFont& current, QObject* context, std::function<void(const QFont&)> action);

// The panel, created on first use; it lives until the application object goes.
QFontDialog& fontPanel();

}  // namespace plovik
