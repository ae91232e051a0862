#include "BenchMain.h"
// The blurs and the global smoother on the compositing benchmark's 8 x 10 inch green-screen portrait
// at 300 dpi (2400 x 3000) and on its preview (490 x 612), at one thread and at two, four and every
// core. Reports milliseconds per call, megapixels per second and, for the runs on more than one thread,
// the speed-up over one thread with the core count.
//
// BlurBitmap at factors 0.02 and 0.1 (radius 6 and 30), gaussBlur_Int at radius 30 on one plane of the
// portrait, FastGlobalImageSmoothing at strength 1000. The work of each does not depend on the pixel
// values, so every call runs on the result of the one before. Last, whole requests (EffectRequest.h)
// with the composite's blur on (BlurBitmap at factor 0.1 on the preview and the full composite) and with
// the composite's global smoothing on at the same strength.
//
// BlurBitmap at factor 0.1, two runs on an 8-core machine shared with other builds (load average 3.5
// to 6), beside the blur as it was before in the same run: 87-93 ms on one thread and 26-40 ms on eight
// (before: 89-101 and 32-55 ms); at factor 0.02, 94-101 and 23-26 ms (96-108 and 30-48 ms). A later
// run at load average 2.5 gave 90 and 17.6 ms (5.1 times) at factor 0.1, 92 and 17.3 ms at 0.02. About
// half of the one-thread time is the kernel's arithmetic, two vectors of lines side by side; the rest
// is memory, four passes over the 28.8 MB picture and its working copy.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "EffectRequest.h"
#include "engine/effects/Blurs.h"
#include "engine/effects/GlobalSmoothing.h"
#include "platform/RowTeam.h"
#include "support/TestImages.h"

namespace plovik {
namespace {

constexpr int kWidth = 2400, kHeight = 3000, kPreviewWidth = 490, kPreviewHeight = 612, kDpi = 300;

struct Picture {
  int width, height;
  std::vector<std::uint8_t> pixels;
  std::vector<std::int32_t> plane, scratch;
};

Picture picture(int width, int height) {
  const QImage image = testimages::portrait(width, height, 11).image;
  Picture p{width, height, std::vector<std::uint8_t>(std::size_t(width) * std::size_t(height) * 4), {}, {}};
  for (int y = 0; y < height; ++y)
    std::memcpy(&p.pixels[std::size_t(y) * width * 4], image.constScanLine(y), std::size_t(width) * 4);
  for (std::size_t i = 1; i < p.pixels.size(); i += 4) p.plane.push_back(p.pixels[i] * 1000);
  p.scratch.resize(p.plane.size());
  return p;
}

Picture& full() {
  static Picture p = picture(kWidth, kHeight);
  return p;
}

Picture& preview() {
  static Picture p = picture(kPreviewWidth, kPreviewHeight);
  return p;
}

// Milliseconds of the one-thread run of each benchmark, for the speed-up of the runs on more threads.
std::map<std::string, double>& oneThreadMs() {
  static std::map<std::string, double> ms;
  return ms;
}

void measure(benchmark::State& state, const std::string& name, const Picture& p, int threadsArg,
             const std::function<void()>& call) {
  const int threads = threadsArg == 0 ? processorCount() : threadsArg;
  const int before = rowThreads();
  setRowThreads(threads);
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) call();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  setRowThreads(before);

  const double ms = seconds * 1e3 / double(state.iterations());
  state.counters["ms"] = ms;
  state.counters["MP/s"] = double(p.width) * p.height / 1e3 / ms;
  state.counters["threads"] = threads;
  state.counters["nproc"] = processorCount();
  if (threads == 1) oneThreadMs()[name] = ms;
  if (threads > 1 && oneThreadMs().count(name) != 0) state.counters["speed-up"] = oneThreadMs()[name] / ms;
}

void BM_BlurBitmap(benchmark::State& state) {
  Picture& p = full();
  const double factor = state.range(0) / 100.0;
  measure(state, "blur" + std::to_string(state.range(0)), p, int(state.range(1)),
          [&] { BlurBitmap(p.pixels.data(), p.width, p.height, kDpi, 10000, factor); });
}

void BM_GaussBlurInt(benchmark::State& state) {
  Picture& p = full();
  measure(state, "gauss", p, int(state.range(0)),
          [&] { gaussBlur_Int(p.plane.data(), p.scratch.data(), p.width, p.height, 30); });
}

void BM_GlobalSmoothing(benchmark::State& state) {
  const bool atFull = state.range(0) != 0;
  Picture& p = atFull ? full() : preview();
  measure(state, atFull ? "smooth-full" : "smooth-preview", p, int(state.range(1)),
          [&] { FastGlobalImageSmoothing(p.pixels.data(), p.width, p.height, atFull ? kDpi : 61, 1000); });
}

void BM_RequestWithBlur(benchmark::State& state) {
  bench::measureRequests(state, [](SystemInfo& si) {
    si.dSliderForegroundBlur = 0.1;
    si.iSliderForegroundThreshold = 10000;
  });
}

void threadCounts(benchmark::internal::Benchmark* b, std::vector<std::int64_t> first) {
  for (const int threads : {1, 2, 4, 0}) {
    std::vector<std::int64_t> args = first;
    args.push_back(threads);
    b->Args(args);
  }
}

// clang-format off
BENCHMARK(BM_BlurBitmap)
    ->ArgNames({"factor%", "threads"})
    ->Apply([](auto* b) {
      threadCounts(b, {2});
      threadCounts(b, {10});
    })
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_GaussBlurInt)
    ->ArgNames({"threads"})
    ->Apply([](auto* b) { threadCounts(b, {}); })
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_GlobalSmoothing)
    ->ArgNames({"full", "threads"})
    ->Apply([](auto* b) {
      threadCounts(b, {1});
      threadCounts(b, {0});
    })
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_RequestWithBlur)->Apply(bench::requestRuns);
// clang-format on

void BM_GlobalSmoothingRequest(benchmark::State& state) {
  bench::timeRequests(state, 1, [](SystemInfo& si) {
    si.iGlobalSmoothingMode = 2;
    si.iGlobalSmoothingLambda = 1000;
  });
}

BENCHMARK(BM_GlobalSmoothingRequest)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

}  // namespace
}  // namespace plovik

int main(int argc, char** argv) {
  // gaussBlur_Int logs each call; the log would drown the report.
  qputenv("QT_LOGGING_RULES", "*.info=false");
  return plovik::bench::runBenchmarks(argc, argv, [] {
    plovik::full();
    plovik::preview();
  });
}
