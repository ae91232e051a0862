#include "engine/ParallelRows.h"

#include <algorithm>
#include <atomic>

#ifdef _OPENMP
#include <omp.h>
#endif

namespace plovik {

namespace {

using Clock = std::chrono::steady_clock;

// The threads worth starting for rows rows at the pace of the quickest timed row: a thread that the
// system paused during one of them does not make the rows look costly.
int teamFor(int rows, Clock::duration quickest, int threads) {
  const double work = std::chrono::duration<double>(quickest).count() * rows;
  return std::clamp(int(work / std::chrono::duration<double>(kMinThreadShare).count()), 1, threads);
}

}  // namespace

bool parallel_rows(int height, const std::function<void(int)>& row, const std::function<bool()>& stop,
                   int threads) {
  std::atomic<bool> stopped{false};
  const auto run = [&](int y) {
    // A worksharing loop cannot be left early: the remaining rows are skipped instead.
    if (stopped.load(std::memory_order_acquire)) return;
    if (stop && stop()) {
      stopped.store(true, std::memory_order_release);
      return;
    }
    row(y);
  };
  const int timed = std::min(height, kRowChunk);
  Clock::duration quickest = Clock::duration::max();
  for (int y = 0; y < timed; ++y) {
    const Clock::time_point start = Clock::now();
    run(y);
    quickest = std::min(quickest, Clock::now() - start);
  }
#ifdef _OPENMP
  const int most = threads > 0 ? threads : omp_get_max_threads();
  const int team = height > timed && !stopped.load() ? teamFor(height - timed, quickest, most) : 1;
  if (team > 1) {
#pragma omp parallel for schedule(dynamic, kRowChunk) num_threads(team)
    for (int y = timed; y < height; ++y) run(y);
    return !stopped.load();
  }
#else
  (void)quickest, (void)threads;
#endif
  for (int y = timed; y < height; ++y) run(y);
  return !stopped.load();
}

}  // namespace plovik
