#pragma once
// The File, Images, Overlays and Help menus that send the file actions, and File > Quit. Each QAction's
// objectName is the action's name (e.g. "loadForeground", "saveImage", "quit"), so that panel buttons
// can trigger the same action: bar.findChild<QAction*>("saveImage")->trigger(). Their shortcuts work
// from every window of the application, as one menu bar's would.
#include <QMenuBar>

#include "ui/pages/CompareFiles.h"
#include "ui/pages/ReviewBatchOutput.h"
#include "workflows/files/FileActions.h"

namespace plovik {

// Adds the menus to bar; actions must outlive it.
void addFileActionMenus(QMenuBar& bar, FileActions& actions);
// The Pages menu: "showReviewBatchOutput" and "showCompareFiles" open the review and compare panels,
// which must outlive bar.
void addPageMenu(QMenuBar& bar, ReviewBatchOutput& review, CompareFiles& compare);

}  // namespace plovik
