#pragma once
// The File, Images, Overlays and Help menus that send the file actions. Each QAction's objectName is
// the action's name (e.g. "loadForeground", "saveImage"), so that panel buttons can trigger the same
// action: bar.findChild<QAction*>("saveImage")->trigger().
#include <QMenuBar>

#include "workflows/FileActions.h"

namespace plovik {

// Adds the menus to bar; actions must outlive it.
void addFileActionMenus(QMenuBar& bar, FileActions& actions);

}  // namespace plovik
