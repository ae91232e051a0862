#pragma once
// Free text labels are laid out by the main thread's text system: the rendering thread asks for the
// layout and waits until the main thread has put it into the composition.
#include <memory>

#include "engine/PassContext.h"

namespace plovik {

// Raises the composition's bWaitForTextupdate, asks the host to lay label out and waits in 1 ms steps
// until the main thread clears the flag. Returns false, leaving the label undrawn, when there are no
// windows yet or the thread must stop or the application quits before the layout arrives.
bool handOffTextLabel(PassContext& context, std::shared_ptr<FontObject> label);

}  // namespace plovik
