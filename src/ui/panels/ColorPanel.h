#pragma once
// The application's one colour panel: a modeless colour dialog that each colour button brings forward
// with a title naming its colour and an action for it. Choosing a colour runs the action of the button
// that brought the panel forward last; actions of earlier buttons no longer run.
#include <QColor>
#include <QString>
#include <functional>

class QColorDialog;
class QObject;
class QWidget;

namespace plovik {

// Shows the panel with current as its colour. action runs on every colour chosen, for as long as
// context exists and no other button has brought the panel forward since.
void showColorPanel(const QString& title, const QColor& current, QObject* context,
                    std::function<void(const QColor&)> action);

// The panel, created on first use; it lives until the application object goes.
QColorDialog& colorPanel();

// A colour well: a control painted in the colour it shows.
void showWellColor(QWidget* well, const QColor& colour);
QColor wellColor(const QWidget* well);

// The colour of three values on the 0-255 scale, each clamped to it.
QColor byteColor(int red, int green, int blue);
// A component of a colour panel's colour on the 0-255 scale: the component x 255, truncated. The
// panel keeps 16 bits a component, so an 8-bit colour gives its own bytes back exactly.
int truncatedByte(quint16 component);

}  // namespace plovik
