/*
 * Shares rows out in chunks and turns a stop seen by one thread into a flag for all.
 */
#include "engine/ParallelRows.h"

#include <atomic>

namespace plovik {

bool parallel_rows(int height, const std::function<void(int)>& row, const std::function<bool()>& stop,
                   int threads) {
  std::atomic<bool> stopped{false};
  shareRows(
      height, kRowChunk,
      [&](int begin, int end, int) {
        for (int y = begin; y < end; ++y) {
          // Ends this chunk only; a chunk begun later ends here too, before its first row.
          if (stopped.load(std::memory_order_acquire)) return;
          if (stop && stop()) {
            stopped.store(true, std::memory_order_release);
            return;
          }
          row(y);
        }
      },
      threads);
  return !stopped.load();
}

}  // namespace plovik
