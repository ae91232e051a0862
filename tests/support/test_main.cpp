// Every test program runs with a QApplication on the offscreen platform and with HOME and the data
// folders pointed at a throw-away folder, so no test can reach the user's real files.
#include <gtest/gtest.h>

#include <QApplication>

#include "support/TempHome.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  plovik::test::TempHome processHome;
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
