/*
 * Holds one process-wide paper size behind a mutex; the first read without a set paper fetches the
 * default and keeps it.
 */
#include "workflows/print/GlobalPrintInfo.h"

namespace plovik {

PaperSize GlobalPrintInfo::paper() const {
  std::lock_guard lock(mutex_);
  if (!paper_) paper_ = defaultPaperSize();
  return *paper_;
}

void GlobalPrintInfo::setPaper(PaperSize paper) {
  std::lock_guard lock(mutex_);
  paper_ = paper;
}

GlobalPrintInfo& globalPrintInfo() {
  static GlobalPrintInfo info;
  return info;
}

}  // namespace plovik
