#pragma once
// Files handed over by another application, from the command line or a second instance. They are kept
// until the main window exists to open them. Main thread only.
#include <functional>
#include <string>
#include <vector>

namespace plovik {

// True for an existing regular file (a link to one counts) whose extension is a source image type.
bool isHandOverPath(const std::string& path);

class HandOverInbox {
 public:
  using Receiver = std::function<void(const std::vector<std::string>&)>;

  // Keeps the paths isHandOverPath accepts, logging the others; a list with none accepted is dropped.
  // Delivered at once when a receiver is attached.
  void handOver(const std::vector<std::string>& paths);
  // From now on lists go to receiver; those kept until now go first, in the order they came.
  void attach(Receiver receiver);

 private:
  Receiver receiver_;
  std::vector<std::vector<std::string>> kept_;
};

}  // namespace plovik
