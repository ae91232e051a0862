#include "BenchMain.h"
// Whole requests (EffectRequest.h), the frames handed to the main window as in the application.
//
// BM_Request: no effects, the worker waiting between passes as it does in the application (a tenth of
// a second) or, to see the passes alone, a thousandth; the passes' rows on one thread or on every core.
// Compare full_ms with the compositor's own benchmark.
//
// BM_PortraitSetUpRequest: a new user's set-up after a move of a shadow slider (the background and its
// shadow drawn again): none of its stages (stage 6), each alone, and all at once (stage 0): a label, a
// wall shadow, the feathered oval frame, the pencil sketch (type 2) and skin smoothing.
//
// One run on an 8-core machine shared with other builds (load average 18 to 23), milliseconds from the
// request to the finished picture in the view, one thread and eight: none of the stages 309 and 171
// (the plain request, without the background's redraw, 257 and 159 at a load of 12 to 17); each stage
// adds: the label 17 and 3, the wall shadow 92 and 134, the feathered oval 198 and 172, the pencil
// sketch 123 and 99, skin smoothing 407 and 318; all five 1118 and 783, held by the smoothing and the
// oval. Their own benchmarks took on eight threads at a load of 12: the shadow 72-79 ms, the oval 92,
// the sketch 85, the smoothing 196. At these loads the figures of one run spread by a third. Of the
// plain request's full pass at a load of 15 to 18, the preview drawn over the full composite took 26
// ms on one thread and 17 on eight (in bands on the row team), and the capture of the finished
// picture, on the worker alone, 6-11 ms (28-76 beside the busy processes below).
//
// BM_RequestOnABusyMachine: the plain request, the one with the wall shadow and the new user's
// five-effect set-up (both after a move of a shadow slider) beside 8 and 16 processes that spin on a
// core each (BusyProcesses.h), on one thread and on every core. Every core
// was faster in each, in one run at a load of 24 to 29: beside 8 the plain request took 1292 ms on one
// thread and 510 on eight, with the shadow 2290 and 670; beside 16, 1979 and 480, with the shadow 3331
// and 578. No row thread copies the picture any more, under the row lock where the others queued
// behind a thread the busy processes had taken the core from, and the pass's end captures into the
// picture the view let go: in fresh memory that capture had taken 90-250 ms there.
#include <benchmark/benchmark.h>

#include <memory>

#include "BusyProcesses.h"
#include "EffectRequest.h"
#include "platform/RowTeam.h"
#include "support/FrameFixture.h"

namespace plovik {
namespace {

void BM_Request(benchmark::State& state) {
  const int before = rowThreads();
  setRowThreads(int(state.range(1)));
  bench::timeRequests(state, int(state.range(0)), {});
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

enum Stage { kAll = 0, kLabel, kWallShadow, kOvalFrame, kPencilSketch, kSkinSmoothing, kNone };

void labelOn(SystemInfo& si) {
  auto label = std::make_shared<FontObject>();
  label->sText = "Anna and Tom";
  label->sFontName = "Liberation Sans";
  label->iFontSize = 60;
  label->bDropShadow = true;
  label->iFontDropShadowHorz = 3;
  label->iFontDropShadowVert = -3;
  si.oFontObject[0] = label;
  si.iFontObjectCount = 1;
}

// The shadow panel's wall preset.
void wallShadowOn(SystemInfo& si) {
  si.iHaveShadow = 5;
  si.bCheckShowBaseline = 0;
  si.iSliderShadowRightLeft = 550, si.iSliderShadowUpDown = 480, si.iSliderShadowBlack = 20;
  si.iSliderShadowScale = 520, si.iSliderShadowTransparency = 500, si.iSliderShadowBlur = 300;
  si.iSliderVRoomRight = si.iSliderVRoomLeft = si.iSliderVRoomTransparency = 0;
  si.iCheckShadowBehind = 1;
}

// What a move of a shadow slider raises: the background and its shadow are drawn again.
void shadowSliderMoved(SystemInfo& si) { si.pBackgroundBitmapInfo->bScaleChange = true; }

void pencilSketchOn(SystemInfo& si) {
  si.iCartoonEffectType = 2;
  si.iSliderCartoonEffectsWidth = 10;
  si.iSliderCartoonEffectSmoothing = 40;
  si.iSliderCartoonDespeckle = 0;
}

void skinSmoothingOn(SystemInfo& si) {
  si.iSmoothMode = 1;
  si.iColorDelta = 100, si.iNumberOfSamples = 80, si.iRedRequired = 20, si.iMakeup = 30;
  si.bComputeSkinColor = true;
}

void stageOn(SystemInfo& si, int stage) {
  if (stage == kAll || stage == kLabel) labelOn(si);
  if (stage == kAll || stage == kWallShadow) wallShadowOn(si);
  if (stage == kAll || stage == kOvalFrame) si.oFrame = std::make_shared<ImageFrame>(test::colouredOval(25));
  if (stage == kAll || stage == kPencilSketch) pencilSketchOn(si);
  if (stage == kAll || stage == kSkinSmoothing) skinSmoothingOn(si);
}

void BM_PortraitSetUpRequest(benchmark::State& state) {
  const int before = rowThreads();
  setRowThreads(int(state.range(1)));
  const int stage = int(state.range(0));
  bench::timeRequests(state, 1, [stage](SystemInfo& si) { stageOn(si, stage); }, shadowSliderMoved);
  setRowThreads(before);
}

BENCHMARK(BM_PortraitSetUpRequest)->Apply([](benchmark::internal::Benchmark* b) {
  b->ArgNames({"stage", "threads"});
  for (std::int64_t stage : {kNone, kLabel, kWallShadow, kOvalFrame, kPencilSketch, kSkinSmoothing, kAll})
    for (std::int64_t threads : {1, 0}) b->Args({stage, threads});
  b->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(8);
});

// The set-ups of the busy-machine requests.
enum BusySetUp { kPlain = 0, kShadow = 1, kFiveEffects = 2 };

void BM_RequestOnABusyMachine(benchmark::State& state) {
  const bench::BusyProcesses busy(int(state.range(0)));
  const int before = rowThreads();
  setRowThreads(int(state.range(2)));
  const auto setUp = BusySetUp(state.range(1));
  bench::timeRequests(
      state, 1,
      [setUp](SystemInfo& si) {
        if (setUp == kShadow) wallShadowOn(si);
        if (setUp == kFiveEffects) stageOn(si, kAll);
      },
      [setUp](SystemInfo& si) {
        if (setUp != kPlain) shadowSliderMoved(si);
      });
  setRowThreads(before);
}

BENCHMARK(BM_RequestOnABusyMachine)->Apply([](benchmark::internal::Benchmark* b) {
  b->ArgNames({"busy", "setup", "threads"});
  for (std::int64_t busy : {8, 16})
    for (std::int64_t setUp : {kPlain, kShadow, kFiveEffects})
      for (std::int64_t threads : {1, 0}) b->Args({busy, setUp, threads});
  b->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
});

}  // namespace
}  // namespace plovik

int main(int argc, char** argv) { return plovik::bench::runBenchmarks(argc, argv); }
