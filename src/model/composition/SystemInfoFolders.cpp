// The temporary folder, folder listings and the desktop entry.
#include <QCoreApplication>

#include "model/settings/FirstStart.h"
#include "model/settings/Folders.h"
#include "model/composition/SystemInfo.h"
#include "platform/DesktopEntry.h"
#include "platform/Paths.h"

namespace plovik {

void SystemInfo::ClearTempFiles() { clearTempFolder(tempFilesDir()); }

void SystemInfo::CreateListOfFilesInFolder(const std::string& folder) {
  myFileNames = listImageFilesInFolder(folder);
}

namespace {
// The running program; empty without an application object (a composition built by a tool).
std::string runningProgram() {
  return QCoreApplication::instance() ? QCoreApplication::applicationFilePath().toStdString() : std::string();
}
}  // namespace

bool SystemInfo::applicationExistsInDock() {
  const std::string program = runningProgram();
  // Without a program there is nothing to add, so nothing is missing.
  return program.empty() || plovik::applicationExistsInDock(program);
}

void SystemInfo::addApplicationToDock() {
  const std::string program = runningProgram();
  if (program.empty()) return;
  plovik::addApplicationToDock(program, labelIconsDir() + "/plovik.png");
}

}  // namespace plovik
