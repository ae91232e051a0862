#pragma once
// The application's one colour panel: a modeless colour dialog that each colour button brings forward
// with a title naming its colour and an action for it. Choosing a colour runs the action of the button
// that brought the panel forward last; actions of earlier buttons no longer run.
#include <QColor>
#include <QString>
#include <functional>

class QColorDialog;
class QObject;

namespace plovik {

// Shows the panel with current as its colour. action runs on every colour chosen, for as long as
// context exists and no other button has brought the panel forward since.
void showColorPanel(const QString& title, const QColor& current, QObject* context,
                    std::function<void(const QColor&)> action);

// The panel, created on first use; it lives until the application object goes.
QColorDialog& colorPanel();

}  // namespace plovik
