#include <QApplication>
#include <string>
#include <vector>

#include "model/FirstStart.h"
#include "platform/Alerts.h"
#include "platform/MainThread.h"
#include "platform/ResourcesDir.h"
#include "ui/MessageBoxAlerts.h"
#include "ui/PlovikAppDelegate.h"
#include "workflows/HandOverInbox.h"
#include "workflows/HandOverServer.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("Plovik");

  std::vector<std::string> files;
  for (const QString& argument : QApplication::arguments().mid(1)) files.push_back(argument.toStdString());
  // A running Plovik takes the files over; this one then has nothing more to do.
  if (!files.empty() && plovik::sendToRunningInstance(files)) return 0;

  plovik::MessageBoxAlerts messageBoxes;
  plovik::setAlerts(&messageBoxes);
  QObject::connect(&app, &QCoreApplication::aboutToQuit, [] { plovik::setQuitting(); });

  // Files handed over before the windows exist wait in the inbox.
  plovik::HandOverInbox inbox;
  plovik::HandOverServer server(inbox);
  server.listen();
  inbox.handOver(files);

  // Lists, icons, textures and the demo settings are in place before the composition reads them.
  plovik::seedFirstStart(plovik::findResourcesDir(QCoreApplication::applicationFilePath().toStdString()));

  int status = 0;
  {
    plovik::PlovikAppDelegate delegate;
    delegate.applicationDidFinishLaunching();
    inbox.attach([&delegate](const std::vector<std::string>& paths) { delegate.openHandedOverFiles(paths); });
    status = QApplication::exec();
    inbox.attach(nullptr);
  }
  plovik::setAlerts(nullptr);
  return status;
}
