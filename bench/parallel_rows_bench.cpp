#include "BenchMain.h"
// What a thread costs and when it pays: a loop that asks every thread of the row team in and has
// nothing for them to do (waking the sleeping threads, and closing the loop to those that have not
// come by its end), at each team size; and parallel_rows over 600 rows of a fixed cost at one thread
// and more, from rows far too cheap to share to rows well worth it. Reports microseconds per call.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>

#include "engine/ParallelRows.h"
#include "platform/RowTeam.h"

namespace plovik {
namespace {

using Clock = std::chrono::steady_clock;

void BM_TeamStartAndJoin(benchmark::State& state) {
  const int threads = int(state.range(0));
  std::atomic<int> joined{0};
  setFullRowTeam(true);
  for (auto _ : state)
    shareRows(
        threads, 1, [&](int, int, int) { joined.fetch_add(1, std::memory_order_relaxed); }, threads);
  setFullRowTeam(false);
  benchmark::DoNotOptimize(joined.load());
}

BENCHMARK(BM_TeamStartAndJoin)
    ->ArgName("threads")
    ->Arg(2)
    ->Arg(4)
    ->Arg(8)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

void BM_ParallelRows(benchmark::State& state) {
  const auto rowCost = std::chrono::nanoseconds(state.range(0));
  const int threads = int(state.range(1));
  for (auto _ : state)
    parallel_rows(
        600,
        [&](int) {
          const Clock::time_point end = Clock::now() + rowCost;
          while (Clock::now() < end) {
          }
        },
        {}, threads);
}

BENCHMARK(BM_ParallelRows)
    ->ArgNames({"row_ns", "threads"})
    ->ArgsProduct({{100, 1000, 5000, 20000}, {1, 4, 8}})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

}  // namespace
}  // namespace plovik

int main(int argc, char** argv) { return plovik::bench::runBenchmarks(argc, argv); }
