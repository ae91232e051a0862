// The backdrop estimate of a 24-megapixel source (row step 8) and of a preview-sized buffer, at one
// thread and at every core.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "engine/keying/BackdropEstimate.h"
#include "platform/RowTeam.h"

namespace {

// The subject is a centred disc of radius height / 3 (1333 pixels at 6000 x 4000). Around it, byte
// 1 climbs from 120 at the left edge to 179 at the right and stays the largest colour byte, while
// bytes 0 and 2 vary in short repeating patterns, so the backdrop is not one flat colour.
plovik::PixelBufferPtr greenScreen(int width, int height) {
  plovik::PixelBufferPtr buffer = plovik::PixelBuffer::create(width, height);
  for (int y = 0; y < height; ++y) {
    std::uint8_t* row = buffer->row(y);
    for (int x = 0; x < width; ++x) {
      const bool subject = (x - width / 2) * (x - width / 2) + (y - height / 2) * (y - height / 2) <
                           (height / 3) * (height / 3);
      std::uint8_t* p = row + 4 * x;
      p[0] = subject ? 180 : 40 + x % 13;
      p[1] = subject ? 140 : 120 + (x * 60) / width;
      p[2] = subject ? 120 : 60 + y % 11;
      p[3] = 255;
    }
  }
  return buffer;
}

void estimate(benchmark::State& state, int width, int height, int mode) {
  const plovik::PixelBufferPtr source = greenScreen(width, height);
  // The picture is built before the timed loop. The thread count set here is not put back
  // afterwards; each run sets its own.
  const int threads = state.range(0) == 0 ? plovik::processorCount() : static_cast<int>(state.range(0));
  plovik::setRowThreads(threads);
  const int step = plovik::backdropRowStep(mode, width, height);
  for (auto _ : state) benchmark::DoNotOptimize(plovik::estimateBackdrop(source.get(), step, false));
  state.counters["threads"] = threads;
  // Counts the whole picture whatever the row step: 24 per iteration at 6000 x 4000.
  state.counters["Mpx/s"] =
      benchmark::Counter(double(width) * height * state.iterations() / 1e6, benchmark::Counter::kIsRate);
}

void BM_Source6000x4000(benchmark::State& state) { estimate(state, 6000, 4000, 2); }
void BM_Preview640x480(benchmark::State& state) { estimate(state, 640, 480, 0); }

// Wall-clock time, because the main thread's CPU time would miss work done on other threads.
BENCHMARK(BM_Source6000x4000)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Preview640x480)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
