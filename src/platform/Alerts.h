#pragma once
// Messages the user must see. Any thread may raise one; the implementation shows it on the main thread.
#include <functional>
#include <string>
#include <vector>

namespace plovik {

struct AlertRequest {
  std::string title;
  std::string message;
  std::vector<std::string> buttons{"OK"};
};

class Alerts {
 public:
  virtual ~Alerts() = default;
  // Shows the alert without waiting. onAnswer, when given, receives the index of the chosen button
  // (0 for the first) on the main thread.
  virtual void show(AlertRequest request, std::function<void(int)> onAnswer = {}) = 0;
};

// The application's alerts; until one is installed, alerts go to the log only.
Alerts& alerts();
// Installs the implementation (not owned); nullptr restores the logging one.
void setAlerts(Alerts* implementation);

// Shorthand for the common one-button alert.
void showAlert(const std::string& title, const std::string& message);

}  // namespace plovik
