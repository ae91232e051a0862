#include <QApplication>
#include <QCommandLineParser>
#include <string>

#include "model/FirstStart.h"
#include "platform/Alerts.h"
#include "platform/MainThread.h"
#include "platform/ResourcesDir.h"
#include "ui/MessageBoxAlerts.h"
#include "ui/PlovikAppDelegate.h"
#include "workflows/HandOverInbox.h"
#include "workflows/HandOverServer.h"

namespace {

// The files named on the command line. A plain file opens as the foreground like any other open (Save
// asks where to); only --edit-in-place hands a file over for saving back into itself.
plovik::HandOver commandLineHandOver(const QApplication& app) {
  QCommandLineParser parser;
  parser.setApplicationDescription(
      "Composites subjects shot in front of a green or blue backdrop over a background.\n"
      "FILE opens as the foreground (an image or a .plv project); saving asks where to.");
  parser.addHelpOption();
  const QCommandLineOption editInPlace(
      "edit-in-place",
      "Open FILE as the foreground and let Save write the composite back into FILE, replacing it, "
      "without asking (for a photo manager's external-editor setting). A running Plovik takes it over.",
      "FILE");
  parser.addOption(editInPlace);
  parser.addPositionalArgument("FILE", "Image or project to open as the foreground.", "[FILE...]");
  parser.process(app);

  plovik::HandOver handOver;
  if (parser.isSet(editInPlace)) {
    handOver.editInPlace = true;
    handOver.paths.push_back(parser.value(editInPlace).toStdString());
  }
  for (const QString& file : parser.positionalArguments()) handOver.paths.push_back(file.toStdString());
  return handOver;
}

}  // namespace

int main(int argc, char* argv[]) {
  // The web views share the application's OpenGL contexts; this must precede the application object.
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication app(argc, argv);
  QApplication::setApplicationName("Plovik");

  const plovik::HandOver handOver = commandLineHandOver(app);
  // A running Plovik takes the files over; this one then has nothing more to do.
  if (!handOver.paths.empty() && plovik::sendToRunningInstance(handOver)) return 0;

  plovik::MessageBoxAlerts messageBoxes;
  plovik::setAlerts(&messageBoxes);
  QObject::connect(&app, &QCoreApplication::aboutToQuit, [] { plovik::setQuitting(); });

  // Files handed over before the windows exist wait in the inbox.
  plovik::HandOverInbox inbox;
  plovik::HandOverServer server(inbox);
  server.listen();
  inbox.handOver(handOver);

  // Lists, icons, textures and the demo settings are in place before the composition reads them.
  plovik::seedFirstStart(plovik::findResourcesDir(QCoreApplication::applicationFilePath().toStdString()));

  int status = 0;
  {
    plovik::PlovikAppDelegate delegate;
    delegate.applicationDidFinishLaunching();
    inbox.attach([&delegate](const plovik::HandOver& files) { delegate.openHandedOverFiles(files); });
    status = QApplication::exec();
    inbox.attach(nullptr);
  }
  plovik::setAlerts(nullptr);
  return status;
}
