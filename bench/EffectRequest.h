#pragma once
// A whole request on an 8 x 10 inch green-screen portrait at 300 dpi (2400 x 3000, preview 490 x 612):
// from StartUpdate to the preview's redraw reaching the windows, and to the finished full-resolution
// composite, with the effects a set-up turns on. The worker waits between passes as it does in the
// application (idle_sleep_ms a tenth of a second) or, to see the passes alone, a thousandth.
#include <benchmark/benchmark.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "engine/passes/EngineOperations.h"
#include "engine/passes/RenderPasses.h"
#include "engine/passes/Worker.h"
#include "platform/RowTeam.h"
#include "support/CompositeFixture.h"
#include "support/TempHome.h"
#include "support/TestImages.h"

namespace plovik::bench {

// Notes when the preview's redraw and the end of the full pass arrive.
class TimingHost : public RenderHost {
 public:
  using Clock = std::chrono::steady_clock;

  void redraw() override {
    std::lock_guard lock(mutex_);
    if (!preview_) preview_ = Clock::now();
  }
  void passEnded(const std::string&) override {
    std::lock_guard lock(mutex_);
    ended_ = Clock::now();
    changed_.notify_all();
  }
  void passStarted(const std::string&) override {}
  void resizeMainWindow(const WindowFrame&) override {}
  void refreshScalePanel() override {}
  void exitEditorMode() override {}
  void layOutTextLabel(SystemInfo&, std::shared_ptr<FontObject>) override {}
  void alert(const std::string&, const std::string&) override {}

  void reset() {
    std::lock_guard lock(mutex_);
    preview_.reset();
    ended_.reset();
  }
  // Waits for the end of the pass; the preview's and the end's times.
  std::pair<Clock::time_point, Clock::time_point> waitForEnd() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return ended_.has_value(); });
    return {preview_.value_or(*ended_), *ended_};
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::optional<Clock::time_point> preview_, ended_;
};

// Times the requests of the benchmark's iterations with the worker waiting idleMs between passes, the
// composition's effects chosen by effectsOn (called once the sources are in place, before the first
// timed request). Reports preview_ms and full_ms, the thread count and the core count.
inline void timeRequests(benchmark::State& state, int idleMs, const std::function<void(SystemInfo&)>& effectsOn) {
  constexpr int kWidth = 2400, kHeight = 3000, kPreviewWidth = 490, kPreviewHeight = 612;
  using Clock = TimingHost::Clock;
  test::TempHome home;
  auto si = test::compositeComposition(kWidth, kHeight, kPreviewWidth, kPreviewHeight);
  ViewInput view;
  EngineOperations operations;
  RenderPasses passes(operations);
  TimingHost host;
  Worker worker(*si, view, passes, std::chrono::milliseconds(idleMs));
  worker.attachHost(&host);
  worker.StartMainThread();
  host.waitForEnd();

  // Sources drawn after the start-up pass, so that nothing of it redraws them.
  const testimages::Portrait portrait = testimages::portrait(kWidth, kHeight, 11);
  const QImage scene = testimages::scene(kWidth, kHeight, 11);
  test::setBackdropFromMask(*si, portrait.image, portrait.mask);
  si->pCombinedBitmapInfo->sliderWhiteAdjust = 40;
  si->pCombinedBitmapInfo->bHaveBaseGreen = true;
  for (BitmapInfo* layer : {si->pForegroundBitmapInfo.get(), si->pBackgroundBitmapInfo.get()}) {
    const QImage& image = layer == si->pForegroundBitmapInfo.get() ? portrait.image : scene;
    test::fillBuffer(*layer->pBitmapData, image);
    test::fillBuffer(*layer->pBitmapDataLowRes, image);
  }
  if (effectsOn) effectsOn(*si);

  double previewMs = 0, fullMs = 0;
  for (auto _ : state) {
    host.reset();
    const auto start = Clock::now();
    si->StartUpdate();
    const auto [preview, ended] = host.waitForEnd();
    previewMs += std::chrono::duration<double, std::milli>(preview - start).count();
    fullMs += std::chrono::duration<double, std::milli>(ended - start).count();
  }
  worker.stop();
  const double n = double(state.iterations());
  state.counters["preview_ms"] = previewMs / n;
  state.counters["full_ms"] = fullMs / n;
  state.counters["threads"] = rowThreads();
  state.counters["nproc"] = processorCount();
}

// A whole request with the worker's idle sleep of state.range(0) milliseconds (see requestRuns).
inline void measureRequests(benchmark::State& state, const std::function<void(SystemInfo&)>& effectsOn = {}) {
  timeRequests(state, int(state.range(0)), effectsOn);
}

// Registers the request runs of an effect: the application's idle sleep and the passes alone.
inline void requestRuns(benchmark::internal::Benchmark* b) {
  b->ArgName("idle_sleep_ms")->Arg(100)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);
}

}  // namespace plovik::bench
