/*
 * Keeps the installed alerts behind an atomic pointer, so one thread may raise an alert while
 * another installs an implementation. With none installed, the request goes to the log and its
 * answer callback is never called.
 */
#include "platform/Alerts.h"

#include <QtGlobal>
#include <atomic>

namespace plovik {

namespace {
class LogAlerts final : public Alerts {
 public:
  void show(AlertRequest request, std::function<void(int)>) override {
    qWarning("Alert: %s: %s", request.title.c_str(), request.message.c_str());
  }
};

LogAlerts logAlerts;
std::atomic<Alerts*> current{nullptr};
}  // namespace

Alerts& alerts() {
  Alerts* installed = current.load();
  return installed ? *installed : logAlerts;
}

void setAlerts(Alerts* implementation) { current.store(implementation); }

void showAlert(const std::string& title, const std::string& message) {
  alerts().show({title, message, {"OK"}});
}

}  // namespace plovik
