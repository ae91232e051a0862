#pragma once
// The log lines written, on any thread, while a LogCapture lives. One at a time.
#include <QString>
#include <QtGlobal>
#include <mutex>
#include <string>
#include <vector>

namespace plovik::test {

class LogCapture {
 public:
  LogCapture() {
    {
      std::lock_guard lock(state().mutex);
      state().lines.clear();
    }
    previous_ = qInstallMessageHandler(&LogCapture::record);
  }
  ~LogCapture() { qInstallMessageHandler(previous_); }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  // The lines captured since this capture began.
  static std::vector<std::string> lines() {
    std::lock_guard lock(state().mutex);
    return state().lines;
  }

 private:
  struct State {
    std::mutex mutex;
    std::vector<std::string> lines;
  };
  static State& state() {
    static State captured;
    return captured;
  }
  static void record(QtMsgType, const QMessageLogContext&, const QString& text) {
    std::lock_guard lock(state().mutex);
    state().lines.push_back(text.toStdString());
  }
  QtMessageHandler previous_;
};

}  // namespace plovik::test
