#pragma once
// Files handed over from the command line, another application or a second instance. They are kept
// until the main window exists to open them. Main thread only.
#include <functional>
#include <string>
#include <vector>

namespace plovik {

// One hand-over: the files as given (the first opens; missing ones are for the receiver to report),
// and whether the caller asked for the first to be edited in place, i.e. saved back into itself.
struct HandOver {
  std::vector<std::string> paths;
  bool editInPlace = false;

  bool operator==(const HandOver&) const = default;
};

class HandOverInbox {
 public:
  using Receiver = std::function<void(const HandOver&)>;

  // A hand-over without paths is dropped. Delivered at once when a receiver is attached.
  void handOver(HandOver handOver);
  // From now on hand-overs go to receiver; those kept until now go first, in the order they came.
  void attach(Receiver receiver);

 private:
  Receiver receiver_;
  std::vector<HandOver> kept_;
};

}  // namespace plovik
