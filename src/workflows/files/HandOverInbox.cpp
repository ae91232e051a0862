/*
 * Passes hand-overs to the receiver, or queues them until one is attached.
 */
#include "workflows/files/HandOverInbox.h"

#include <utility>

namespace plovik {

void HandOverInbox::handOver(HandOver handOver) {
  if (handOver.paths.empty()) return;
  if (receiver_)
    receiver_(handOver);
  else
    kept_.push_back(std::move(handOver));
}

void HandOverInbox::attach(Receiver receiver) {
  receiver_ = std::move(receiver);
  // kept_ is emptied before the first delivery, so nothing queued is delivered twice.
  for (const HandOver& kept : std::exchange(kept_, {})) receiver_(kept);
}

}  // namespace plovik
