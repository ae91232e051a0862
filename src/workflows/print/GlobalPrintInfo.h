#pragma once
// The page setup every print starts from, shared by both compositions and every printing thread: the
// paper chosen in the page-layout panel. It is read and written whole under a lock; each print takes
// a copy and makes its own printer from it.
#include <mutex>
#include <optional>

#include "platform/PrintSink.h"

namespace plovik {

class GlobalPrintInfo {
 public:
  // The paper; until one is set, the default printer's.
  PaperSize paper() const;
  void setPaper(PaperSize paper);

 private:
  mutable std::mutex mutex_;
  mutable std::optional<PaperSize> paper_;
};

// The application's one page setup.
GlobalPrintInfo& globalPrintInfo();

}  // namespace plovik
