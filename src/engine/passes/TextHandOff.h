#pragma once
// Free text labels are laid out by the main thread's text system: the rendering thread asks for the
// layout and waits until the main thread has put it into the composition.
#include <QDateTime>
#include <functional>
#include <memory>

#include "engine/PassContext.h"

namespace plovik {

// Raises the composition's bWaitForTextupdate, asks the host to lay label out and waits in 1 ms steps
// until the main thread clears the flag. Returns false, leaving the label undrawn, when there are no
// windows yet or the thread must stop or the application quits before the layout arrives.
bool handOffTextLabel(PassContext& context, std::shared_ptr<FontObject> label);

// The main thread's half, posted from the asking thread: lays label out for composition (its
// placeholders filled from composition's foreground and clock, the current time when empty), stores
// it as the composition's text and clears its bWaitForTextupdate whatever happens. The block never
// takes the engine mutex, which the asking thread holds while it waits.
void postTextLayout(SystemInfo& composition, std::shared_ptr<FontObject> label,
                    std::function<QDateTime()> clock = {});

}  // namespace plovik
