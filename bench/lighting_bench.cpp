// The light map step of a compositing pass on an 8 x 10 inch page at 300 dpi (2400 x 3000), beside the
// compositor on the same portrait: the sheet, circle and cone made at one thread and at every core, the
// glow made at one, two, four threads and every core (the kept map dropped before each, as a moved
// slider does), and a pass that finds the cone's or the glow's map kept. Reports milliseconds per map,
// the processor time of all threads per map (which a busy machine changes less than the wall clock),
// megapixels per second and the speed-up over one thread with the core count.
//
// The sheet, the circle and the cone draw in bands of rows shared out among the threads, each band going
// through every line and ring in order: the bands a ring never reaches cost it nothing, but a cone's point
// whose two sides fall in two bands is worked out in both. On an 8-core machine at load 17-18 (other
// builds): the sheet 72 ms on one thread and 61 ms on eight (109 ms of processor time), the circle 251
// and 146 ms (256 ms), the cone 556 and 491 ms (811 ms), the glow 1102 and 692 ms; a pass that finds
// the cone's map kept spends 16 microseconds on it.
#include <chrono>
#include <ctime>
#include <memory>

#include "BenchMain.h"
#include "PixelRate.h"
#include "engine/compositing/Combine.h"
#include "engine/compositing/PassLightMap.h"
#include "engine/effects/Lighting.h"
#include "platform/RowTeam.h"
#include "support/CompositeFixture.h"

namespace plovik {
namespace {

constexpr int kWidth = 2400, kHeight = 3000;

SystemInfo& composition() {
  static std::unique_ptr<SystemInfo> si = [] {
    auto made = test::compositeComposition(kWidth, kHeight, 490, 612);
    made->iOutputImageDPI = 300;
    test::placePortraitOverScene(*made, 11);
    return made;
  }();
  return *si;
}

enum Case { kCombine = 0, kSheet = 1, kCircle = 2, kCone = 3, kGlow = 4, kKeptCone = 5, kKeptGlow = 6 };

// The processor time of every thread of the process, which a busy machine leaves as it is.
double processorSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

void BM_Lighting(benchmark::State& state) {
  const int mode = int(state.range(0));
  const int threads = bench::threadsOf(state.range(1));
  SystemInfo& si = composition();
  const bool kept = mode == kKeptCone || mode == kKeptGlow;
  si.iLightingMode = mode == kCombine ? 0 : mode == kKeptCone ? kCone : mode == kKeptGlow ? kGlow : mode;
  si.iLightingSliderStartLight = 80;
  si.iLightingSliderEndLight = 20;
  si.iLightingSliderAngle = mode == kSheet ? 30 : 60;
  si.iLightingSliderSize = 100;
  si.iLightingSliderXLoc = 150;
  si.iLightingSliderYLoc = 150;
  PassContext context{si};
  const int before = rowThreads();
  setRowThreads(threads);
  CombineHooks hooks;
  hooks.lightMap = [](SystemInfo& composition, const LightingSettings& light, std::vector<int>& made, int w,
                      int h, Resolution resolution) {
    PassContext pass{composition};
    EffectsLighting(pass, light, made, w, h, resolution);
  };
  // The first pass makes the map; the timed ones find it kept, or are made to make it again.
  KeptLightMap& keptMap = si.oKeptLightMaps[std::size_t(Resolution::Full)];
  if (kept) lightMapOfPass(si, Resolution::Full, kWidth, kHeight, hooks);
  const double processorStart = processorSeconds();
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    if (mode == kCombine) {
      CombineOptions options;
      options.threads = threads;
      Combine(context, Resolution::Full, options);
      continue;
    }
    if (!kept) keptMap.inputs = {};
    benchmark::DoNotOptimize(lightMapOfPass(si, Resolution::Full, kWidth, kHeight, hooks));
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  state.counters["cpu-ms"] = (processorSeconds() - processorStart) * 1e3 / double(state.iterations());
  setRowThreads(before);
  si.iLightingMode = 0;
  bench::reportPixelRate(state, mode, threads, double(kWidth) * kHeight,
                         seconds * 1e3 / double(state.iterations()));
}

BENCHMARK(BM_Lighting)->Apply([](benchmark::internal::Benchmark* b) {
  b->ArgNames({"mode", "threads"});
  for (int c : {kCombine, kSheet, kCircle, kCone})
    for (int threads : {1, 0}) b->Args({c, threads});
  for (int threads : {1, 2, 4, 0}) b->Args({kGlow, threads});
  b->Args({kKeptCone, 0});
  b->Args({kKeptGlow, 0});
  b->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(0.5);
});

}  // namespace
}  // namespace plovik

int main(int argc, char** argv) {
  return plovik::bench::runBenchmarks(argc, argv, [] { plovik::composition(); });
}
