#include "BenchMain.h"
// A whole request on an 8 x 10 inch green-screen portrait at 300 dpi (2400 x 3000, preview 490 x 612)
// with no effects: from StartUpdate to the preview's redraw reaching the windows, and to the finished
// full-resolution composite. The worker waits between passes as it does in the application (a tenth of
// a second) or, to see the passes alone, a thousandth; the passes' rows on one thread or on every core.
// Compare full_ms with the compositor's own benchmark.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "engine/EngineOperations.h"
#include "engine/RenderPasses.h"
#include "engine/Worker.h"
#include "platform/RowTeam.h"
#include "support/CompositeFixture.h"
#include "support/TempHome.h"
#include "support/TestImages.h"

namespace plovik {
namespace {

using Clock = std::chrono::steady_clock;
constexpr int kWidth = 2400, kHeight = 3000, kPreviewWidth = 490, kPreviewHeight = 612;

// Notes when the preview's redraw and the end of the full pass arrive.
class TimingHost : public RenderHost {
 public:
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

void BM_Request(benchmark::State& state) {
  const int before = rowThreads();
  setRowThreads(int(state.range(1)));
  test::TempHome home;
  auto si = test::compositeComposition(kWidth, kHeight, kPreviewWidth, kPreviewHeight);
  ViewInput view;
  EngineOperations operations;
  RenderPasses passes(operations);
  TimingHost host;
  Worker worker(*si, view, passes, std::chrono::milliseconds(state.range(0)));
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
  setRowThreads(before);
}

BENCHMARK(BM_Request)
    ->ArgNames({"idle_sleep_ms", "threads"})
    ->Args({100, 0})
    ->Args({1, 1})
    ->Args({1, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(20);

}  // namespace
}  // namespace plovik

int main(int argc, char** argv) { return plovik::bench::runBenchmarks(argc, argv); }
