#include "BenchMain.h"
// The cast shadow and the reflection on an 8 x 10 inch green-screen portrait at 300 dpi (2400 x 3000)
// over the scene, at one thread and more. The shadow with a floor line (wall above, floor below) and
// blur 50 and 600 (half-sizes 4 and 37 pixels); the reflection with its defaults and no texture, next
// to the compositor on the same buffers. Reports milliseconds per call, megapixels per second and, for
// runs on more than one thread, the speed-up over one thread; the core count is in the context as
// nproc.
#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "engine/keying/BackdropEstimate.h"
#include "engine/compositing/Combine.h"
#include "engine/effects/Reflection.h"
#include "engine/effects/Shadow.h"
#include "platform/RowTeam.h"
#include "support/CompositeFixture.h"
#include "support/TestImages.h"

namespace plovik {
namespace {

constexpr int kWidth = 2400, kHeight = 3000;

struct Fixture {
  std::unique_ptr<SystemInfo> si;
  Fixture() {
    si = test::compositeComposition(kWidth, kHeight, 490, 612);
    const testimages::Portrait p = testimages::portrait(kWidth, kHeight, 11);
    test::setBackdropFromMask(*si, p.image, p.mask);
    test::fillBuffer(*si->pForegroundBitmapInfo->pBitmapData, p.image);
    test::fillBuffer(*si->pBackgroundBitmapInfo->pBitmapData, testimages::scene(kWidth, kHeight, 11));
    si->iSliderShadowRightLeft = 550, si->iSliderShadowUpDown = 500, si->iSliderShadowBase = 520;
    si->iSliderShadowScale = 500, si->iSliderFloorSkew = 550, si->iSliderFloorBaseAngle = 480;
    si->iSliderShadowBlack = 10, si->iSliderShadowTransparency = 600;
    si->iSliderVRoomLeft = si->iSliderVRoomRight = 300;
    si->iCheckShadowBehind = 1;
    si->bHaveReflection = true;
    si->iCurrentThreadCount = si->iNewThreadCount.load();
    // The reflection works on a real composite.
    PassContext context{*si};
    Combine(context, Resolution::Full);
  }
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

int threadCount(std::int64_t argument) { return argument == 0 ? processorCount() : int(argument); }

// Milliseconds of the one-thread run of each configuration, for the speed-up of the others.
std::map<std::string, double>& oneThreadMs() {
  static std::map<std::string, double> ms;
  return ms;
}

// Runs the body per iteration and sets the counters; key names the configuration.
template <typename Body>
void measure(benchmark::State& state, const std::string& key, int threads, Body&& body) {
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) body();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const double ms = seconds * 1e3 / double(state.iterations());
  state.counters["ms"] = ms;
  state.counters["MP/s"] = double(kWidth) * kHeight / 1e3 / ms;
  state.counters["threads"] = threads;
  if (threads == 1) oneThreadMs()[key] = ms;
  if (threads > 1 && oneThreadMs().count(key) != 0) state.counters["speed-up"] = oneThreadMs()[key] / ms;
}

void BM_AddShadow(benchmark::State& state) {
  const int blur = int(state.range(0));
  const int threads = threadCount(state.range(1));
  SystemInfo& si = *fixture().si;
  si.iSliderShadowBlur = blur;
  PassContext context{si};
  // The background darkens further at every call; the work per pixel does not depend on its level.
  measure(state, "shadow" + std::to_string(blur), threads,
          [&] { AddShadow(context, Resolution::Full, threads); });
}

BENCHMARK(BM_AddShadow)
    ->ArgNames({"blur", "threads"})
    ->ArgsProduct({{50, 600}, {1, 2, 4, 0}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(1.0);

void BM_AddReflection(benchmark::State& state) {
  const int threads = threadCount(state.range(0));
  PassContext context{*fixture().si};
  measure(state, "reflection", threads, [&] { AddReflection(context, Resolution::Full, threads); });
}

BENCHMARK(BM_AddReflection)
    ->ArgNames({"threads"})
    ->Args({1})
    ->Args({2})
    ->Args({4})
    ->Args({0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(1.0);

// The compositor on the same buffers, for the reflection's comparison.
void BM_Combine(benchmark::State& state) {
  const int threads = threadCount(state.range(0));
  PassContext context{*fixture().si};
  CombineOptions options;
  options.threads = threads;
  measure(state, "combine", threads, [&] { Combine(context, Resolution::Full, options); });
}

BENCHMARK(BM_Combine)
    ->ArgNames({"threads"})
    ->Args({1})
    ->Args({0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(1.0);

}  // namespace
}  // namespace plovik

int main(int argc, char** argv) {
  return plovik::bench::runBenchmarks(argc, argv, [] { plovik::fixture(); });
}
