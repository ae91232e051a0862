/*
 * Runs the event thread and the preview worker on compositions set up in a temporary home, and
 * watches them from the benchmark's thread. Jobs are written to the output folder, event mode is
 * started on that folder, and a job counts as done when its photo exists. The preview benchmark
 * keeps the event thread supplied with jobs while it asks the worker for one frame at a time. Both
 * wait by pumping Qt's event loop instead of blocking; the failed-delivery benchmark needs neither
 * thread.
 */
#include "BenchMain.h"
// Event jobs at 8 x 10 inches, 300 dpi, with a text label and its shadow, delivered nowhere: jobs a
// minute through the real event thread (load, render, save, rename), with the engine's row loops on
// 1 and on 8 threads (argument). And the preview delay: how long a preview of the main composition
// waits while the event thread renders jobs back to back. And recording a failed delivery.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QThread>
#include <chrono>
#include <filesystem>

#include "engine/passes/EngineOperations.h"
#include "engine/passes/RenderPasses.h"
#include "engine/passes/TextHandOff.h"
#include "engine/passes/Worker.h"
#include "platform/RowTeam.h"
#include "support/FixtureFiles.h"
#include "support/SizedComposition.h"
#include "support/TempHome.h"
#include "support/TestImages.h"
#include "workflows/event/EventJobWriter.h"
#include "workflows/event/EventMode.h"
#include "workflows/event/FailedDeliveries.h"

namespace fs = std::filesystem;

namespace {

constexpr int kJobs = 4;

// Answers at once without sending or printing, so the job rate includes no network or printer
// time.
class NoDelivery final : public plovik::EventDelivery {
 public:
  plovik::MailOutcome mail(const std::string&, const std::string&, const std::string&,
                           const plovik::EventSettings&) override {
    return {true, false, {}, {}};
  }
  bool print(plovik::SystemInfo&, const std::string&) override { return true; }
};

// The jobs are written from main, while event is the second composition handed to EventMode. Both
// are 8 x 10 inches at 300 dpi, thus 2400 x 3000, the size of the two pictures written here.
struct EventSetUp {
  EventSetUp() {
    out = (home.root() / "out").string();
    fs::create_directories(out);
    const std::string shot = (home.root() / "shot.jpg").string();
    const std::string scene = (home.root() / "scene.jpg").string();
    plovik::testimages::writeImageFile(plovik::testimages::portrait(2400, 3000, 7).image, QString::fromStdString(shot));
    plovik::testimages::writeImageFile(plovik::testimages::scene(2400, 3000, 8), QString::fromStdString(scene));
    main = plovik::test::sizedComposition(8, 10, 300);
    event = plovik::test::sizedComposition(8, 10, 300);
    main->oPLVInfo->bAutoPLVSave = true;
    main->pForegroundBitmapInfo->setSourceImageFullPath(shot);
    main->pBackgroundBitmapInfo->setSourceImageFullPath(scene);
    auto label = std::make_shared<plovik::FontObject>();
    label->sText = "Anna and Tom";
    label->iFontSize = 60;
    label->bDropShadow = true;
    label->iFontDropShadowHorz = 3;
    label->iFontDropShadowVert = -3;
    main->oFontObject[0] = label;
    main->iFontObjectCount = 1;
  }
  // Writes count jobs; answers their photo paths.
  std::vector<std::string> writeJobs(int count) {
    std::vector<std::string> photos;
    for (int i = 0; i < count; ++i) {
      // The stamp comes from a counter instead of the clock: the first job gets 1, the next 2, and
      // the count carries on over later calls, so no two jobs of one set-up share a stamp.
      const long long stamp = ++next;
      const auto written = plovik::eventModeSaveNow(*main, out, [stamp] { return stamp; });
      photos.push_back(fs::path(written.path).replace_extension(".jpg").string());
    }
    return photos;
  }
  plovik::EventSettings settings() const {
    plovik::EventSettings made;
    made.outputFolder = out;
    return made;
  }

  // First member, so it is made before the compositions and removed after them.
  plovik::test::TempHome home;
  std::string out;
  std::unique_ptr<plovik::SystemInfo> main, event;
  long long next = 0;
};

// Handles events for up to about 2 ms, then sleeps 2 ms, so a condition is noticed a few
// milliseconds late at most unless a single event runs long. There is no time limit: the condition
// has to come true.
template <typename Pred>
void pumpUntil(Pred done) {
  while (!done()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
    QThread::msleep(2);
  }
}

bool allExist(const std::vector<std::string>& paths) {
  return std::all_of(paths.begin(), paths.end(), [](const std::string& p) { return fs::exists(p); });
}

void BM_EventJobs(benchmark::State& state) {
  plovik::setRowThreads(static_cast<int>(state.range(0)));
  EventSetUp setUp;
  plovik::EngineOperations operations;
  NoDelivery delivery;
  plovik::EventMode mode(*setUp.main, *setUp.event, operations, delivery, nullptr);
  int jobs = 0;
  for (auto _ : state) {
    const auto photos = setUp.writeJobs(kJobs);
    mode.start(setUp.settings());
    pumpUntil([&] { return allExist(photos); });
    mode.stop();
    // The thread must have ended before the next iteration starts the mode again; this wait is
    // part of the timed work.
    pumpUntil([&] { return mode.ended(); });
    jobs += kJobs;
  }
  // kIsRate divides by the elapsed seconds, so the factor 60 turns it into minutes: 3 iterations
  // of 4 jobs in 36 seconds give 12 * 60 / 36 = 20.
  state.counters["jobs_per_minute"] = benchmark::Counter(jobs * 60.0, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_EventJobs)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// Records when the worker hands a frame to the view.
class FrameClock final : public plovik::RenderHost {
 public:
  // Atomic because the worker's side raises it while the benchmark's thread polls it.
  std::atomic<int> frames{0};
  void redraw() override { ++frames; }
  void passStarted(const std::string&) override {}
  void passEnded(const std::string&) override {}
  void resizeMainWindow(const plovik::WindowFrame&) override {}
  void refreshScalePanel() override {}
  void exitEditorMode() override {}
  void layOutTextLabel(plovik::SystemInfo& composition, std::shared_ptr<plovik::FontObject> label) override {
    plovik::postTextLayout(composition, std::move(label));
  }
  void alert(const std::string&, const std::string&) override {}
};

void BM_PreviewWhileJobsRender(benchmark::State& state) {
  plovik::setRowThreads(8);
  EventSetUp setUp;
  setUp.main->bSkipHiRes = true;
  plovik::ViewInput view;
  // One set of operations for the worker's passes and another for the event mode, so the two do
  // not share one.
  plovik::EngineOperations operations, eventOperations;
  plovik::RenderPasses stages(operations);
  FrameClock host;
  plovik::Worker worker(*setUp.main, view, stages, std::chrono::milliseconds(5));
  worker.attachHost(&host);
  worker.StartMainThread();
  setUp.main->pForegroundBitmapInfo->bOrgFileChange = true;
  setUp.main->pBackgroundBitmapInfo->bOrgFileChange = true;
  setUp.main->StartUpdate();
  // The first preview is finished before any job is written, which keeps its cost out of the timed
  // loop.
  pumpUntil([&] { return host.frames.load() > 0 && setUp.main->iCurrentThreadCount > setUp.main->iNewThreadCount; });
  NoDelivery delivery;
  plovik::EventMode mode(*setUp.main, *setUp.event, eventOperations, delivery, nullptr);
  // 40 jobs for 8 timed previews, about five renders' worth of load for each preview.
  const auto photos = setUp.writeJobs(40);
  mode.start(setUp.settings());
  for (auto _ : state) {
    // Read before the update is asked for: read afterwards, it could already include the new
    // frame, and the wait would then be for one more.
    const int before = host.frames.load();
    setUp.main->pForegroundBitmapInfo->bScaleChange = true;
    setUp.main->StartUpdate();
    pumpUntil([&] { return host.frames.load() > before; });
  }
  mode.quit();
  // The worker was given the host, the stages and the view, all locals here, so it is stopped
  // before they go out of scope.
  worker.stop();
}
BENCHMARK(BM_PreviewWhileJobsRender)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(8);

// One failed delivery recorded beside a record that already holds the argument's number of lines: the
// line is appended, so the cost stays the same however long the event has been failing.
void BM_RecordFailedDelivery(benchmark::State& state) {
  plovik::test::TempHome home;
  const std::string out = (home.root() / "out").string();
  fs::create_directories(out);
  // Fills the record untimed. Each timed call then adds a line of its own, so the record grows
  // slightly past the argument during the run.
  for (int64_t n = 0; n < state.range(0); ++n)
    plovik::recordFailedDelivery(out, "guest" + std::to_string(n) + ".jpg", "no answer from the server");
  for (auto _ : state) plovik::recordFailedDelivery(out, "guest.jpg", "no answer from the server");
}
BENCHMARK(BM_RecordFailedDelivery)->Arg(1)->Arg(20000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return plovik::bench::runBenchmarks(argc, argv); }
