#include "BenchMain.h"
// A whole request (EffectRequest.h) with no effects, the worker waiting between passes as it does in the
// application (a tenth of a second) or, to see the passes alone, a thousandth; the passes' rows on one
// thread or on every core. Compare full_ms with the compositor's own benchmark.
#include <benchmark/benchmark.h>

#include "EffectRequest.h"
#include "platform/RowTeam.h"

namespace plovik {
namespace {

void BM_Request(benchmark::State& state) {
  const int before = rowThreads();
  setRowThreads(int(state.range(1)));
  bench::timeRequests(state, int(state.range(0)), {});
  setRowThreads(before);
}

BENCHMARK(BM_Request)
    ->ArgNames({"idle_sleep_ms", "threads"})
    ->Args({100, 0})
    ->Args({1, 1})
    ->Args({1, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(20);

}  // namespace
}  // namespace plovik

int main(int argc, char** argv) { return plovik::bench::runBenchmarks(argc, argv); }
