#pragma once
#include "platform/Alerts.h"

namespace plovik {

// Shows alerts as modal message boxes on the main thread.
class MessageBoxAlerts final : public Alerts {
 public:
  void show(AlertRequest request, std::function<void(int)> onAnswer = {}) override;
};

}  // namespace plovik
