// The temporary folder, folder listings and the desktop entry.
#include <QCoreApplication>

#include "model/FirstStart.h"
#include "model/Folders.h"
#include "model/SystemInfo.h"
#include "platform/DesktopEntry.h"
#include "platform/Paths.h"

namespace plovik {

void SystemInfo::ClearTempFiles() { clearTempFolder(tempFilesDir()); }

void SystemInfo::CreateListOfFilesInFolder(const std::string& folder) {
  myFileNames = listImageFilesInFolder(folder);
}

bool SystemInfo::applicationExistsInDock() { return plovik::applicationExistsInDock(); }

void SystemInfo::addApplicationToDock() {
  // Without an application object there is no program to launch (a composition built by a tool).
  if (!QCoreApplication::instance()) return;
  plovik::addApplicationToDock(QCoreApplication::applicationFilePath().toStdString(),
                               labelIconsDir() + "/plovik.png");
}

}  // namespace plovik
