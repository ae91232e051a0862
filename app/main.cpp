#include <QApplication>

#include "platform/Alerts.h"
#include "platform/MainThread.h"
#include "ui/MainWindow.h"
#include "ui/MessageBoxAlerts.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("Plovik");

  plovik::MessageBoxAlerts messageBoxes;
  plovik::setAlerts(&messageBoxes);
  QObject::connect(&app, &QCoreApplication::aboutToQuit, [] { plovik::setQuitting(); });

  plovik::MainWindow window;
  window.show();
  const int status = QApplication::exec();
  plovik::setAlerts(nullptr);
  return status;
}
