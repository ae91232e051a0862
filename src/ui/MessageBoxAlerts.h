#pragma once
#include <QMessageBox>
#include <memory>

#include "platform/Alerts.h"

namespace plovik {

// The message box of one alert, its first button the default, wide enough to show its title and each
// line of its message unwrapped (up to most of the screen's width). An alert without a title shows its
// message as the main text.
std::unique_ptr<QMessageBox> alertBox(const AlertRequest& request);

// Shows alerts as modal message boxes on the main thread.
class MessageBoxAlerts final : public Alerts {
 public:
  void show(AlertRequest request, std::function<void(int)> onAnswer = {}) override;
};

}  // namespace plovik
