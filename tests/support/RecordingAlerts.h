#pragma once
// Records every alert instead of showing it, and installs itself for its lifetime.
#include <mutex>
#include <vector>

#include "platform/Alerts.h"

namespace plovik::test {

class RecordingAlerts final : public Alerts {
 public:
  RecordingAlerts() { setAlerts(this); }
  ~RecordingAlerts() override { setAlerts(nullptr); }

  void show(AlertRequest request, std::function<void(int)>) override {
    std::lock_guard lock(mutex_);
    shown_.push_back(std::move(request));
  }
  std::vector<AlertRequest> shown() {
    std::lock_guard lock(mutex_);
    return shown_;
  }

 private:
  std::mutex mutex_;
  std::vector<AlertRequest> shown_;
};

}  // namespace plovik::test
