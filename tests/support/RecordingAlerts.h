#pragma once
// Records the alerts raised while it is installed, instead of showing them.
#include <mutex>
#include <string>
#include <vector>

#include "platform/Alerts.h"

namespace plovik::test {

class RecordingAlerts final : public Alerts {
 public:
  RecordingAlerts() { setAlerts(this); }
  ~RecordingAlerts() override { setAlerts(nullptr); }
  RecordingAlerts(const RecordingAlerts&) = delete;
  RecordingAlerts& operator=(const RecordingAlerts&) = delete;

  void show(AlertRequest request, std::function<void(int)>) override {
    std::lock_guard lock(mutex_);
    shown_.push_back(std::move(request));
  }
  std::vector<AlertRequest> shown() const {
    std::lock_guard lock(mutex_);
    return shown_;
  }
  // The titles of the alerts shown, in order.
  std::vector<std::string> titles() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> found;
    for (const AlertRequest& alert : shown_) found.push_back(alert.title);
    return found;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<AlertRequest> shown_;
};

}  // namespace plovik::test
