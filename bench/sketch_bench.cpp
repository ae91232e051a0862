#include "BenchMain.h"
// The sketch and cartoon looks on the compositing benchmark's 8 x 10 inch green-screen portrait at
// 300 dpi (2400 x 3000): the cartoon (type 1, despeckle 2) and the pencil sketch (type 2), line width
// 10, at one thread, two, four and every core. Reports milliseconds per call, megapixels per second and
// the speed-up over one thread with the core count. Each call starts from the portrait again; the copy
// is not timed. Then a whole request with each look on, on the worker's row team.
//
// The cartoon's despeckle runs in order on one thread: each flood fill whitens a speck only when it
// counts fewer pixels than the limit, and a later fill may meet pixels an earlier one changed. On the
// portrait's one-byte grey plane it takes about 8 ms at any thread count, a floor under the cartoon's
// time on every core: with it the cartoon took 58-63 ms on 8 threads against 283-320 ms on one (about
// 5x), the pencil sketch 23-30 ms against 95-120 ms (best of 5 to 8 runs, a machine with a load of 4
// from other builds).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "EffectRequest.h"
#include "PixelRate.h"
#include "engine/effects/Sketch.h"
#include "platform/RowTeam.h"
#include "support/TestImages.h"

namespace plovik {
namespace {

constexpr int kWidth = 2400, kHeight = 3000, kDpi = 300;

const std::vector<std::uint8_t>& portrait() {
  static const std::vector<std::uint8_t> pixels = [] {
    const QImage image = testimages::portrait(kWidth, kHeight, 11).image;
    std::vector<std::uint8_t> p(std::size_t(kWidth) * kHeight * 4);
    for (int y = 0; y < kHeight; ++y)
      std::memcpy(&p[std::size_t(y) * kWidth * 4], image.constScanLine(y), std::size_t(kWidth) * 4);
    return p;
  }();
  return pixels;
}

void setLook(SystemInfo& si, int type) {
  si.iCartoonEffectType = type;
  si.iSliderCartoonEffectsWidth = 10;
  si.iSliderCartoonEffectSmoothing = 40;
  si.iSliderCartoonDespeckle = type == 1 ? 2 : 0;
}

void BM_Sketch(benchmark::State& state) {
  const int type = int(state.range(0));
  const int threads = bench::threadsOf(state.range(1));
  SystemInfo si;
  setLook(si, type);
  std::vector<std::uint8_t> buffer(portrait().size());
  const int before = rowThreads();
  setRowThreads(threads);
  double seconds = 0;
  for (auto _ : state) {
    std::memcpy(buffer.data(), portrait().data(), buffer.size());
    const auto start = std::chrono::steady_clock::now();
    Sketch(si, buffer.data(), kWidth, kHeight, kDpi);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  setRowThreads(before);
  bench::reportPixelRate(state, type, threads, double(kWidth) * kHeight,
                         seconds * 1e3 / double(state.iterations()));
}

BENCHMARK(BM_Sketch)->Apply([](benchmark::internal::Benchmark* b) {
  bench::threadRuns(b, "type", {1, 2});
  b->MinTime(0.5);
});

void BM_SketchRequest(benchmark::State& state) {
  const int type = int(state.range(0));
  bench::timeRequests(state, 1, [type](SystemInfo& si) { setLook(si, type); });
}

BENCHMARK(BM_SketchRequest)
    ->ArgName("type")
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);

}  // namespace
}  // namespace plovik

int main(int argc, char** argv) {
  return plovik::bench::runBenchmarks(argc, argv, [] { plovik::portrait(); });
}
