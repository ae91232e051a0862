// Every test program runs with a QApplication on the offscreen platform and with HOME and the data
// folders pointed at a throw-away folder, so no test can reach the user's real files.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>

#include "platform/RowTeam.h"
#include "support/TempHome.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // The web engine refuses to start as root unless its sandbox is off.
  if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  plovik::test::TempHome processHome;
  // Every row loop on all its threads, however cheap its rows on the tests' small images: a test that
  // compares one thread with eight then really runs eight (support/PacedRowTeam.h undoes it).
  plovik::setFullRowTeam(true);
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
