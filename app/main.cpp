#include <QApplication>

#include "model/FirstStart.h"
#include "platform/Alerts.h"
#include "platform/MainThread.h"
#include "platform/ResourcesDir.h"
#include "ui/MessageBoxAlerts.h"
#include "ui/PlovikAppDelegate.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("Plovik");

  plovik::MessageBoxAlerts messageBoxes;
  plovik::setAlerts(&messageBoxes);
  QObject::connect(&app, &QCoreApplication::aboutToQuit, [] { plovik::setQuitting(); });

  // Lists, icons, textures and the demo settings are in place before the composition reads them.
  plovik::seedFirstStart(plovik::findResourcesDir(QCoreApplication::applicationFilePath().toStdString()));

  int status = 0;
  {
    plovik::PlovikAppDelegate delegate;
    delegate.applicationDidFinishLaunching();
    status = QApplication::exec();
  }
  plovik::setAlerts(nullptr);
  return status;
}
