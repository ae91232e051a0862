#pragma once
// A whole request on an 8 x 10 inch green-screen portrait at 300 dpi (2400 x 3000, preview 490 x 612):
// from StartUpdate to the preview, and to the finished full-resolution picture, reaching the main
// thread's view, with the effects a set-up turns on. The worker hands its frames over through the
// application's own host, so every capture and copy the user waits for is in the figures; the main
// window is never shown, so no painting is. The worker waits between passes as it does in the
// application (idle_sleep_ms a tenth of a second) or, to see the passes alone, a thousandth.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "engine/passes/EngineOperations.h"
#include "engine/passes/RenderPasses.h"
#include "engine/passes/Worker.h"
#include "platform/MainThread.h"
#include "platform/RowTeam.h"
#include "support/CompositeFixture.h"
#include "support/TempHome.h"
#include "support/TestImages.h"
#include "ui/view/MainViewController.h"
#include "ui/view/MainWindowHost.h"

namespace plovik::bench {

// The main window's host, and a note of when the main thread has taken the preview's frame and the
// finished picture. Made, waited on and read on the main thread.
class TimingHost : public RenderHost {
 public:
  using Clock = std::chrono::steady_clock;

  explicit TimingHost(SystemInfo& composition) : inner_(composition, window_) {}

  void redraw() override {
    inner_.redraw();
    // Posted after the host's own block, so it runs once the view has the frame.
    guard_.post([this, end = ending_] {
      const auto now = Clock::now();
      if (!preview_) preview_ = now;
      if (end) ended_ = now;
    });
  }
  void writtenRowsStarted() override { inner_.writtenRowsStarted(); }
  void redrawWrittenRows(int rows) override { inner_.redrawWrittenRows(rows); }
  void writtenRowsEnded() override { inner_.writtenRowsEnded(); }
  void passStarted(const std::string& title) override {
    ending_ = false;
    inner_.passStarted(title);
  }
  void passEnded(const std::string& title) override {
    ending_ = true;
    inner_.passEnded(title);
  }
  void resizeMainWindow(const WindowFrame& frame) override { inner_.resizeMainWindow(frame); }
  void refreshScalePanel() override { inner_.refreshScalePanel(); }
  void exitEditorMode() override { inner_.exitEditorMode(); }
  void layOutTextLabel(SystemInfo& composition, std::shared_ptr<FontObject> label) override {
    inner_.layOutTextLabel(composition, std::move(label));
  }
  void alert(const std::string&, const std::string&) override {}

  void reset() {
    preview_.reset();
    ended_.reset();
  }
  // Runs the main thread's work until the finished picture has reached the view; the preview's and
  // the end's times.
  std::pair<Clock::time_point, Clock::time_point> waitForEnd() {
    while (!ended_) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return {preview_.value_or(*ended_), *ended_};
  }

 private:
  MainViewController window_;
  MainWindowHost inner_;
  bool ending_ = false;  // the worker's: a full pass ended and its picture is the next redraw
  std::optional<Clock::time_point> preview_, ended_;
  PostGuard guard_;
};

// Times the requests of the benchmark's iterations with the worker waiting idleMs between passes, the
// composition's effects chosen by effectsOn (called once the sources are in place, before the first
// timed request) and change, when given, raising before each request the flags a control raises.
// Reports preview_ms and full_ms, the thread count and the core count.
inline void timeRequests(benchmark::State& state, int idleMs, const std::function<void(SystemInfo&)>& effectsOn,
                         const std::function<void(SystemInfo&)>& change = {}) {
  constexpr int kWidth = 2400, kHeight = 3000, kPreviewWidth = 490, kPreviewHeight = 612;
  using Clock = TimingHost::Clock;
  test::TempHome home;
  auto si = test::compositeComposition(kWidth, kHeight, kPreviewWidth, kPreviewHeight);
  ViewInput view;
  EngineOperations operations;
  RenderPasses passes(operations);
  TimingHost host(*si);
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
    // The source a placement change redraws the layer from.
    layer->orgBitmapData = PixelBuffer::create(kWidth, kHeight);
    test::fillBuffer(*layer->orgBitmapData, image);
  }
  if (effectsOn) effectsOn(*si);

  double previewMs = 0, fullMs = 0;
  for (auto _ : state) {
    host.reset();
    const auto start = Clock::now();
    if (change) change(*si);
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
