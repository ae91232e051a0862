// The green guard and edge blending on an 8 x 10 inch green-screen portrait at 300 dpi (2400 x 3000),
// at one thread and at every core: the compositor without a protection map (mode 0), with the subject
// map (1) and with the shirt map (2), the map alone, and edge blending. Reports milliseconds per run,
// megapixels per second, the speed-up over one thread, and for modes 1 and 2 what the map adds to the
// compositor's time at the same thread count ("added", 0.25 = a quarter more).
#include <benchmark/benchmark.h>
#include <omp.h>

#include <chrono>
#include <map>
#include <memory>
#include <string>

#include "BenchMain.h"
#include "engine/Combine.h"
#include "engine/effects/EdgeBlending.h"
#include "engine/effects/ProtectionMap.h"
#include "support/CompositeFixture.h"
#include "support/TestImages.h"

namespace plovik {
namespace {

constexpr int kWidth = 2400, kHeight = 3000;
constexpr double kMegapixels = double(kWidth) * kHeight / 1e6;

// The portrait over a scene, composited once so that the matte holds its edges.
struct Fixture {
  std::unique_ptr<SystemInfo> si;
  Fixture() {
    si = test::compositeComposition(kWidth, kHeight, kWidth / 5, kHeight / 5);
    si->pCombinedBitmapInfo->sliderWhiteAdjust = 40;
    si->iOutputImageDPI = 300;
    si->iBlendEdges = 20;
    const testimages::Portrait p = testimages::portrait(kWidth, kHeight, 11);
    test::setBackdropFromMask(*si, p.image, p.mask);
    test::fillBuffer(*si->pForegroundBitmapInfo->pBitmapData, p.image);
    test::fillBuffer(*si->pBackgroundBitmapInfo->pBitmapData, testimages::scene(kWidth, kHeight, 11));
    PassContext context{*si};
    Combine(context, Resolution::Full);
  }
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

int threadsOf(const benchmark::State& state, int index) {
  return state.range(index) == 0 ? omp_get_num_procs() : int(state.range(index));
}

// Milliseconds of earlier runs, by name, for the speed-up and the map's share.
std::map<std::string, double>& timings() {
  static std::map<std::string, double> ms;
  return ms;
}

template <class Run>
double measure(benchmark::State& state, int threads, const Run& run) {
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) run();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const double ms = seconds * 1e3 / double(state.iterations());
  state.counters["ms"] = ms;
  state.counters["MP/s"] = kMegapixels * 1e3 / ms;
  state.counters["threads"] = threads;
  state.counters["nproc"] = omp_get_num_procs();
  return ms;
}

void speedUp(benchmark::State& state, const std::string& name, int threads, double ms) {
  if (threads == 1) timings()[name] = ms;
  if (threads > 1 && timings().count(name) != 0) state.counters["speed-up"] = timings()[name] / ms;
}

CombineOptions optionsFor(int threads) {
  CombineOptions options;
  options.threads = threads;
  options.hooks.protectionMap = [threads](PassContext& context, const PixelBuffer& fg, int w, int h) {
    return buildProtectionMap(context, fg, w, h, threads);
  };
  return options;
}

void BM_Combine(benchmark::State& state) {
  const int mode = int(state.range(0)), threads = threadsOf(state, 1);
  SystemInfo& si = *fixture().si;
  si.iGreenProtectMode = mode;
  PassContext context{si};
  const CombineOptions options = optionsFor(threads);
  const double ms = measure(state, threads, [&] { Combine(context, Resolution::Full, options); });
  const std::string name = "combine" + std::to_string(mode);
  speedUp(state, name, threads, ms);
  const std::string plain = "combine0@" + std::to_string(threads);
  if (mode == 0) timings()[plain] = ms;
  if (mode != 0 && timings().count(plain) != 0) state.counters["added"] = ms / timings()[plain] - 1;
  si.iGreenProtectMode = 0;
}

void BM_ProtectionMap(benchmark::State& state) {
  const int mode = int(state.range(0)), threads = threadsOf(state, 1);
  SystemInfo& si = *fixture().si;
  si.iGreenProtectMode = mode;
  PassContext context{si};
  const PixelBuffer& fg = *si.pForegroundBitmapInfo->pBitmapData;
  const double ms = measure(state, threads, [&] {
    benchmark::DoNotOptimize(buildProtectionMap(context, fg, kWidth, kHeight, threads));
  });
  speedUp(state, "map" + std::to_string(mode), threads, ms);
  si.iGreenProtectMode = 0;
}

void BM_SmoothHiResEdges(benchmark::State& state) {
  const int threads = threadsOf(state, 0);
  SystemInfo& si = *fixture().si;
  // The matte of the compositor without a map, whatever ran before.
  static const bool plainMatte = [&] {
    PassContext context{si};
    return Combine(context, Resolution::Full);
  }();
  benchmark::DoNotOptimize(plainMatte);
  const double ms = measure(state, threads, [&] { SmoothHiResEdges(si, threads); });
  speedUp(state, "edges", threads, ms);
}

BENCHMARK(BM_Combine)
    ->ArgNames({"mode", "threads"})
    ->ArgsProduct({{0, 1, 2}, {1}})
    ->ArgsProduct({{0, 1, 2}, {0}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(1.0);

BENCHMARK(BM_ProtectionMap)
    ->ArgNames({"mode", "threads"})
    ->ArgsProduct({{1, 2}, {1, 0}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(1.0);

BENCHMARK(BM_SmoothHiResEdges)
    ->ArgName("threads")
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(1.0);

}  // namespace
}  // namespace plovik

int main(int argc, char** argv) {
  return plovik::bench::runBenchmarks(argc, argv, [] { plovik::fixture(); });
}
