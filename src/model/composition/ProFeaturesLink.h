#pragma once
// The production controller as a composition knows it: a back reference that is set once, on the main
// thread, while the worker may already be rendering, and never owned.
#include <memory>

namespace plovik {

class SystemInfo;
struct FontObject;

class ProFeaturesLink {
 public:
  virtual ~ProFeaturesLink() = default;
  // Any thread: lay label out on the main thread for composition, then clear its bWaitForTextupdate.
  virtual void updateAttributsForSelectedFontObject(std::shared_ptr<FontObject> label,
                                                    SystemInfo& composition) = 0;
};

}  // namespace plovik
