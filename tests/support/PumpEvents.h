#pragma once
// Waiting on the main thread for work posted to it.
#include <QCoreApplication>
#include <QElapsedTimer>

namespace plovik::test {

// Processes events until done() holds or five seconds pass; returns done().
template <typename Pred>
bool pumpUntil(Pred done) {
  QElapsedTimer timer;
  timer.start();
  while (!done() && timer.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  return done();
}

}  // namespace plovik::test
