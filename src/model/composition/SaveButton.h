#pragma once
// The control window's Save button as the composition sees it: retitled when a review result opens or
// closes. The window implements it on the main thread, where those actions run.
#include <string>

namespace plovik {

class SaveButton {
 public:
  virtual ~SaveButton() = default;
  virtual void setSaveTitle(const std::string& title) = 0;
};

}  // namespace plovik
