/*
 * Reads the two reset boxes of the control window; once that window is destroyed, the guarded
 * pointer is null and both answers are false.
 */
#include "ui/menus/WindowFileActionPanels.h"

#include "ui_ControlPickerWindow.h"

namespace plovik {

bool WindowFileActionPanels::resetOnForeground() const {
  return controls_ && controls_->ui().checkboxForegroundReset->isChecked();
}

bool WindowFileActionPanels::resetOnBackground() const {
  return controls_ && controls_->ui().checkboxBackgroundReset->isChecked();
}

}  // namespace plovik
