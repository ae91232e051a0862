// The per-pixel keyer over every pixel of the compositor benchmark's portrait (8 x 10 inches at 300 dpi,
// 2400 x 3000): spill on every foreground pixel, and colorAdj with brightness and contrast set on both
// layers, at one thread, two, four and every core. Reports megapixels per second, the speed-up over one
// thread with the core count, and the heap allocations made while keying (none are expected: every
// call works on its own stack).
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <new>

#include "PixelRate.h"
#include "engine/ParallelRows.h"
#include "engine/keying/PixelKeyer.h"
#include "engine/PixelRules.h"
#include "support/CompositeFixture.h"

namespace {
std::atomic<long long> allocations{0};
}

// Every allocation of the program is counted, so that one made inside a call shows in the report.
void* operator new(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace plovik {
namespace {

constexpr int kWidth = 2400, kHeight = 3000;

struct Fixture {
  std::unique_ptr<SystemInfo> si;
  PixelBufferPtr out;
  KeyerBinding binding;
  Fixture() {
    si = test::compositeComposition(kWidth, kHeight, 490, 612);
    si->pCombinedBitmapInfo->sliderWhiteAdjust = 40;
    test::placePortraitOverScene(*si, 11);
    for (BitmapInfo* layer : {si->pForegroundBitmapInfo.get(), si->pBackgroundBitmapInfo.get()}) {
      layer->iBrightness = 20;
      layer->iContrast = 60;
      layer->bHaveColorChange = true;
    }
    binding = bindKeyer(*si, si->pForegroundBitmapInfo->pBitmapData, si->pBackgroundBitmapInfo->pBitmapData,
                        KeyerUser::Effect);
    out = PixelBuffer::create(kWidth, kHeight);
  }
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

void spillRow(const KeyerBinding& binding, PixelBuffer& out, int y) {
  const std::uint8_t* in = binding.foreground->row(y);
  std::uint8_t* o = out.row(y);
  for (int x = 0; x < binding.width; ++x, in += 4, o += 4) {
    const KeyedColor k = binding.spill(x, y, in[0], in[1], in[2]);
    o[0] = toByte(k.colour.r);
    o[1] = toByte(k.colour.k);
    o[2] = toByte(k.colour.o);
    o[3] = toByte(k.amount * 255);
  }
}

void colorAdjRow(const KeyerBinding& binding, PixelBuffer& out, int y) {
  std::uint8_t* o = out.row(y);
  for (int x = 0; x < binding.width; ++x, o += 4) {
    const AdjustedColors c = binding.colorAdj(x, y);
    o[0] = c.foreground.red;
    o[1] = c.foreground.green;
    o[2] = c.background.red;
    o[3] = c.background.green;
  }
}

void BM_Keyer(benchmark::State& state) {
  const int call = int(state.range(0));  // 0 spill, 1 colorAdj
  const int threads = bench::threadsOf(state.range(1));
  Fixture& f = fixture();
  const auto row = [&](int y) {
    if (call == 0)
      spillRow(f.binding, *f.out, y);
    else
      colorAdjRow(f.binding, *f.out, y);
  };
  const std::function<void(int)> rowFunction = row;
  long long allocated = 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    const long long before = allocations.load();
    parallel_rows(kHeight, rowFunction, {}, threads);
    allocated += allocations.load() - before;
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  bench::reportPixelRate(state, call, threads, double(kWidth) * kHeight,
                         seconds * 1e3 / double(state.iterations()));
  // The row loop's team may allocate once per pass; a call that allocated would show millions.
  state.counters["allocs/pass"] = double(allocated) / double(state.iterations());
}

BENCHMARK(BM_Keyer)->Apply([](benchmark::internal::Benchmark* b) {
  bench::threadRuns(b, "colorAdj", {0, 1});
});

}  // namespace
}  // namespace plovik

BENCHMARK_MAIN();
