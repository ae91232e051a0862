#include "BenchMain.h"
// A whole request on an 8 x 10 inch green-screen portrait at 300 dpi (2400 x 3000, preview 490 x 612)
// with no effects: from StartUpdate to the preview's redraw reaching the windows, and to the finished
// full-resolution composite. The worker waits between passes as it does in the application (a tenth of
// a second) or, to see the passes alone, a thousandth. Compare full_ms with the compositor's own
// benchmark; run with OMP_NUM_THREADS=1 for one core.
#include <benchmark/benchmark.h>

#include "RequestTiming.h"

namespace plovik {
namespace {

void BM_Request(benchmark::State& state) {
  bench::timeRequests(state, int(state.range(0)), [](SystemInfo&) {});
}

BENCHMARK(BM_Request)
    ->ArgName("idle_sleep_ms")
    ->Arg(100)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(20);

}  // namespace
}  // namespace plovik

int main(int argc, char** argv) { return plovik::bench::runBenchmarks(argc, argv); }
