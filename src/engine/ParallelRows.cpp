#include "engine/ParallelRows.h"

#include <atomic>

#ifdef _OPENMP
#include <omp.h>
#endif

namespace plovik {

bool parallel_rows(int height, const std::function<void(int)>& row, const std::function<bool()>& stop,
                   int threads) {
  std::atomic<bool> stopped{false};
#ifdef _OPENMP
  const int team = threads > 0 ? threads : omp_get_max_threads();
#pragma omp parallel for schedule(dynamic, kRowChunk) num_threads(team)
#endif
  for (int y = 0; y < height; ++y) {
    // A worksharing loop cannot be left early: the remaining rows are skipped instead.
    if (stopped.load(std::memory_order_acquire)) continue;
    if (stop && stop()) {
      stopped.store(true, std::memory_order_release);
      continue;
    }
    row(y);
  }
  return !stopped.load();
}

}  // namespace plovik
