#pragma once
// Waiting on the main thread for work posted to it.
#include <QCoreApplication>
#include <QElapsedTimer>

namespace plovik::test {

// Processes events until done() holds or guardMs pass; returns done(). Only a guard against a hang: a
// web engine starting on a machine busy with other builds and tests can take longer than five seconds,
// and real passes under the race detector far longer.
template <typename Pred>
bool pumpUntil(Pred done, qint64 guardMs = 30000) {
  QElapsedTimer timer;
  timer.start();
  while (!done() && timer.elapsed() < guardMs) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  return done();
}

}  // namespace plovik::test
