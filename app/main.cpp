#include <unistd.h>

#include <QApplication>
#include <QCommandLineParser>
#include <QStringList>
#include <string>

#include "model/settings/FirstStart.h"
#include "platform/Alerts.h"
#include "platform/MainThread.h"
#include "platform/ResourcesDir.h"
#include "ui/MessageBoxAlerts.h"
#include "ui/PlovikAppDelegate.h"
#include "workflows/files/HandOverInbox.h"
#include "workflows/files/HandOverServer.h"

namespace {

// The command line. A plain file opens as the foreground like any other open (Save asks where to);
// only --edit-in-place hands a file over for saving back into itself.
struct CommandLine {
  QCommandLineParser parser;
  QCommandLineOption editInPlace{
      "edit-in-place",
      "Open FILE as the foreground and let Save write the composite back into FILE, replacing it, "
      "without asking (for a photo manager's external-editor setting). A running Plovik takes it over.",
      "FILE"};
  QCommandLineOption help = parser.addHelpOption();

  CommandLine() {
    parser.setApplicationDescription(
        "Composites subjects shot in front of a green or blue backdrop over a background.\n"
        "FILE opens as the foreground (an image or a .plv project); saving asks where to.");
    parser.addOption(editInPlace);
    parser.addPositionalArgument("FILE", "Image or project to open as the foreground.", "[FILE...]");
  }

  plovik::HandOver handOver() const {
    plovik::HandOver files;
    if (parser.isSet(editInPlace)) {
      files.editInPlace = true;
      files.paths.push_back(parser.value(editInPlace).toStdString());
    }
    for (const QString& file : parser.positionalArguments()) files.paths.push_back(file.toStdString());
    return files;
  }
};

QStringList argumentsOf(int argc, char* argv[]) {
  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  return arguments;
}

// Help needs no display: it is answered, and the process ended, by a plain application object before
// the one that needs a display exists.
void answerHelp(int argc, char* argv[]) {
  CommandLine commandLine;
  const QStringList arguments = argumentsOf(argc, argv);
  // Unknown options (the toolkit's own, such as -platform) are left for the application to judge.
  commandLine.parser.parse(arguments);
  // --help-all is the parser's own option, besides those of help.
  const bool all = commandLine.parser.isSet("help-all");
  if (!commandLine.parser.isSet(commandLine.help) && !all) return;
  QCoreApplication plain(argc, argv);
  // Only a plain application object stands here, which leaves the toolkit's options (-platform,
  // -style ...) among the arguments: help is answered from the help option alone, so that they may
  // stand beside it. Lists the toolkit's options for --help-all, and ends the process.
  commandLine.parser.process(QStringList{arguments.value(0), all ? "--help-all" : "--help"});
}

}  // namespace

int main(int argc, char* argv[]) {
  QCoreApplication::setApplicationName("Plovik");
  answerHelp(argc, argv);
  // The web engine refuses to start as root unless its sandbox is off, and ends the process then.
  if (::geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  // The web views share the application's OpenGL contexts; this must precede the application object.
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication app(argc, argv);

  CommandLine commandLine;
  commandLine.parser.process(app);
  const plovik::HandOver handOver = commandLine.handOver();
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
