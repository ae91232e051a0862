#include "BenchMain.h"
// A whole request (EffectRequest.h) with no effects. Compare full_ms with the compositor's own
// benchmark; run with OMP_NUM_THREADS=1 for one core.
#include <benchmark/benchmark.h>

#include "EffectRequest.h"

namespace plovik {
namespace {

void BM_Request(benchmark::State& state) { bench::measureRequests(state); }

BENCHMARK(BM_Request)->Apply(bench::requestRuns);

}  // namespace
}  // namespace plovik

int main(int argc, char** argv) { return plovik::bench::runBenchmarks(argc, argv); }
