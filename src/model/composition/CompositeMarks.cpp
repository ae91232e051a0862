/*
 * Lifts the marks for the length of a scope and restores them only if this object lifted them, so
 * nested scopes restore once.
 */
#include "model/composition/CompositeMarks.h"

#include "model/composition/SystemInfo.h"
#include "platform/MainThread.h"

namespace plovik {

MarksLifted::MarksLifted(SystemInfo& composition) {
  CompositeMarks* marks = composition.pCompositeMarks;
  if (marks != nullptr && isMainThread() && marks->liftMarks()) lifted_ = marks;
}

MarksLifted::~MarksLifted() {
  if (lifted_ != nullptr) lifted_->restoreMarks();
}

}  // namespace plovik
