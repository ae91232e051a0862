#include <QApplication>
#include <memory>

#include "engine/EngineOperations.h"
#include "engine/RenderPasses.h"
#include "engine/ViewInput.h"
#include "engine/Worker.h"
#include "model/SystemInfo.h"
#include "platform/Alerts.h"
#include "platform/MainThread.h"
#include "ui/MainViewController.h"
#include "ui/MainWindowHost.h"
#include "ui/MessageBoxAlerts.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("Plovik");

  plovik::MessageBoxAlerts messageBoxes;
  plovik::setAlerts(&messageBoxes);
  QObject::connect(&app, &QCoreApplication::aboutToQuit, [] { plovik::setQuitting(); });

  // The main composition renders its start-up images before any window exists.
  auto composition = std::make_unique<plovik::SystemInfo>();
  plovik::ViewInput viewInput;
  plovik::EngineOperations operations;
  plovik::RenderPasses stages(operations);
  plovik::Worker worker(*composition, viewInput, stages);
  worker.StartMainThread();

  plovik::MainViewController window;
  window.setSystemInfo(*composition, viewInput);
  plovik::MainWindowHost host(*composition, window);
  worker.attachHost(&host);
  window.show();
  const int status = QApplication::exec();
  // The worker may be posting to the windows: stop it while they and the host still exist.
  worker.stop();
  worker.attachHost(nullptr);
  plovik::setAlerts(nullptr);
  return status;
}
