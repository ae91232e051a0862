#pragma once
#include <QMessageBox>
#include <QPointer>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

#include "platform/Alerts.h"
#include "platform/MainThread.h"

namespace plovik {

// The message box of one alert, its first button the default, wide enough to show its title and each
// line of its message unwrapped (up to most of the screen's width). An alert without a title shows its
// message as the main text.
std::unique_ptr<QMessageBox> alertBox(const AlertRequest& request);

// Shows alerts as application-modal message boxes on the main thread, one at a time and without a
// nested event loop: an alert raised while a box is open waits its turn. Identical alerts without an
// answer that wait together are shown once, with their count added to the message; an alert with an
// answer is never merged, and its answer reaches its own callback. When the last box closes, the focus
// goes back to the widget that had it before the first opened, which scrolls no page.
class MessageBoxAlerts final : public Alerts {
 public:
  MessageBoxAlerts() = default;
  // Main thread. Waiting alerts are dropped and an open box is closed without an answer.
  ~MessageBoxAlerts() override;
  MessageBoxAlerts(const MessageBoxAlerts&) = delete;
  MessageBoxAlerts& operator=(const MessageBoxAlerts&) = delete;

  void show(AlertRequest request, std::function<void(int)> onAnswer = {}) override;

 private:
  struct Waiting {
    AlertRequest request;
    std::function<void(int)> onAnswer;
    int count = 1;
  };
  // Main thread: opens the oldest waiting alert unless a box is open.
  void showNext();
  void boxFinished();
  void giveFocusBack();

  std::mutex mutex_;
  std::deque<Waiting> waiting_;
  // Main thread only.
  std::unique_ptr<QMessageBox> box_;
  std::function<void(int)> boxAnswer_;
  QPointer<QWidget> focusBefore_;
  // Last: closed first, so no posted block runs on a half-destroyed object.
  PostGuard guard_;
};

}  // namespace plovik
