/*
 * Hands a label to the host, then polls a flag in the composition until the layout is done or the
 * thread must end.
 */
#include "engine/TextHandOff.h"

#include <chrono>
#include <thread>

#include "platform/MainThread.h"

namespace plovik {

bool handOffTextLabel(PassContext& context, std::shared_ptr<FontObject> label) {
  SystemInfo& si = context.composition;
  if (context.host == nullptr) return false;
  // Raised before the request: raised after it, it could overwrite an early clear and leave the
  // loop waiting.
  si.bWaitForTextupdate = true;
  context.host->layOutTextLabel(si, std::move(label));
  while (si.bWaitForTextupdate.load()) {
    // A newer render request does not end this wait.
    if (isQuitting() || (context.stopRequested != nullptr && context.stopRequested->load())) {
      si.bWaitForTextupdate = false;
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

}  // namespace plovik
