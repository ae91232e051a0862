/*
 * Sets up a frameless scroll area that leaves its widget at its own size in the top left corner,
 * without scroll bars until setScrollers allows them.
 */
#include "ui/view/ScrollViewWorkaround.h"

namespace plovik {

ScrollViewWorkaround::ScrollViewWorkaround(QWidget* parent) : QScrollArea(parent) {
  setWidgetResizable(false);
  setFrameShape(QFrame::NoFrame);
  setAlignment(Qt::AlignLeft | Qt::AlignTop);
  setBackgroundRole(QPalette::Dark);
  setScrollers(false);
}

void ScrollViewWorkaround::setScrollers(bool on) {
  const Qt::ScrollBarPolicy policy = on ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff;
  setHorizontalScrollBarPolicy(policy);
  setVerticalScrollBarPolicy(policy);
}

}  // namespace plovik
