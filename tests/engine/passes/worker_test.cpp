/*
 * Runs the worker over stub stages and a recording host, and checks which stages and window
 * requests follow from a request. The common path is to let the worker settle after start-up, set
 * change flags or stage hooks from the test thread, call StartUpdate and compare the next stretch
 * of the log. Settling comes first because start-up has both sources to load and would add events
 * of its own. The later tests leave that path to cover a worker without windows or without an
 * output size, dragging, the idle wait and stopping.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>

#include "engine/WorkerHarness.h"

namespace plovik::test {
namespace {

// The first redraw shows the preview, the second the finished composite. A pass that is abandoned
// has no end:Save, which is how the lists below tell it from a whole one.
const Events kOnePass = {"start:Save", "preview", "redraw", "full", "end:Save", "redraw"};

TEST(Worker, StartUpRendersTheStartUpImagesOnceThenIdles) {
  WorkerHarness harness;
  giveBuffers(*harness.composition);
  harness.worker.attachHost(&harness.host);
  harness.worker.StartMainThread();

  // Both sources are new and the window has no size yet: decode, place, size the window, redraw the
  // background's preview additions, then one preview and one full pass.
  EXPECT_EQ(harness.nextStretch(), (Events{"start:Save", "resize", "scale", "scale", "bgPreview", "preview",
                                           "redraw", "full", "end:Save", "redraw"}));
  ASSERT_TRUE(harness.log.waitFor([](const Events& events) { return count(events, "idle") >= 5; }));
  // The start-up stretch has already been taken out of the log, so a preview found here would
  // belong to a second pass that nobody asked for.
  EXPECT_EQ(count(harness.log.snapshot(), "preview"), 0u);
  // A worker that has caught up stands exactly one above the request count; a request still
  // waiting would break this equality.
  EXPECT_EQ(harness.composition->iCurrentThreadCount.load(), harness.composition->iNewThreadCount.load() + 1);
  EXPECT_FALSE(harness.composition->bShowLowRes.load());
}

// One row of the table: setUp prepares the settled worker before the single request, expected is
// the whole stretch that follows, and check looks at the state left behind. Both functions may be
// null, and the test then skips them.
struct CycleCase {
  std::string name;
  std::function<void(WorkerHarness&)> setUp;
  Events expected;
  std::function<void(SystemInfo&)> check;
};

// GoogleTest finds this overload by argument type and prints the case's name in failure messages
// instead of the raw bytes of the struct.
void PrintTo(const CycleCase& c, std::ostream* os) { *os << c.name; }

class WorkerCycle : public ::testing::TestWithParam<CycleCase> {};

TEST_P(WorkerCycle, OneRequestWhileIdle) {
  const CycleCase& c = GetParam();
  WorkerHarness harness;
  SystemInfo& si = *harness.composition;
  giveBuffers(si);
  harness.worker.attachHost(&harness.host);
  ASSERT_TRUE(harness.startAndSettle());

  // The flags and hooks are in place before StartUpdate, so the cycle that serves the request
  // finds them all.
  if (c.setUp) c.setUp(harness);
  si.StartUpdate();

  EXPECT_EQ(harness.nextStretch(), c.expected);
  if (c.check) c.check(si);
}

// Makes the first full pass raise the given number of requests while it runs. The hook stays
// installed for the repeated pass, so it must fire once only, or the worker would start again
// without end. The shared flag lives in the hook because this function has returned by the time
// the worker calls it.
void flagFullPassRequests(WorkerHarness& h, int requests) {
  auto fired = std::make_shared<bool>(false);
  h.stages.onFull = [&h, requests, fired](PassContext&) {
    if (*fired) return;
    *fired = true;
    for (int i = 0; i < requests; ++i) h.composition->StartUpdate();
  };
}

// Ten requests during one full pass give a single repeat: the first start:Save has no end:Save,
// the second has. With bSkipHiRes the stretch ends at the preview's redraw, so end:Save is lacking
// there too and bShowLowRes stays up. The handed-over file changes only the title, which must be
// the same in the start and end events.
INSTANTIATE_TEST_SUITE_P(
    Requests, WorkerCycle,
    ::testing::Values(CycleCase{"OneRequestGivesOnePreviewAndOneFullPass", nullptr, kOnePass,
                                [](SystemInfo& si) {
                                  EXPECT_EQ(si.iCurrentThreadCount.load(), si.iNewThreadCount.load() + 1);
                                  EXPECT_FALSE(si.bShowLowRes.load());
                                }},
                      CycleCase{"RequestsDuringTheFullPassAbandonItAndRenderOnceMoreWithoutSleeping",
                                [](WorkerHarness& h) { flagFullPassRequests(h, 10); },
                                {"start:Save", "preview", "redraw", "full", "start:Save", "preview", "redraw",
                                 "full", "end:Save", "redraw"},
                                nullptr},
                      CycleCase{"SkipHiResGivesPreviewsOnlyAndLeavesTheControlsDisabled",
                                [](WorkerHarness& h) { h.composition->bSkipHiRes = true; },
                                {"start:Save", "preview", "redraw"},
                                [](SystemInfo& si) { EXPECT_TRUE(si.bShowLowRes.load()); }},
                      CycleCase{"HandedOverFileTitlesSaveForLightroom",
                                [](WorkerHarness& h) { h.composition->bLightroomActive = true; },
                                {"start:Return To Lightroom", "preview", "redraw", "full",
                                 "end:Return To Lightroom", "redraw"},
                                nullptr},
                      CycleCase{
                          "OpenEditorIsLeftFirst",
                          [](WorkerHarness& h) { h.view.bShowCursor = true; },
                          {"exitEditor", "start:Save", "preview", "redraw", "full", "end:Save", "redraw"},
                          nullptr}),
    [](const auto& info) { return info.param.name; });

// A freeze asked for before the request; the lighting stands for the effects the freeze switches off.
void requestFreeze(WorkerHarness& h) {
  // Any value but 0 would do here, since expectFrozen looks for 0 after the freeze, and the
  // withdrawn freeze must leave this 2 alone.
  h.composition->iLightingMode = 2;
  h.composition->bFreezeRequested = true;
}

// A single request gives 13 events: six for the whole pass, one for the freeze and six for the
// pass that follows without a further StartUpdate.
const Events kFreeze = {"start:Save", "preview", "redraw", "full", "end:Save", "redraw", "frozen",
                        "start:Save", "preview", "redraw", "full", "end:Save", "redraw"};

// The end state of a freeze that went through: the request is used up, the effects are off and the
// worker has caught up, so the second pass is not still owed.
void expectFrozen(SystemInfo& si) {
  EXPECT_TRUE(si.bBackgroundFrozen.load());
  EXPECT_FALSE(si.bFreezeRequested.load());
  EXPECT_EQ(si.iLightingMode, 0);
  EXPECT_EQ(si.iCurrentThreadCount.load(), si.iNewThreadCount.load() + 1);
}

INSTANTIATE_TEST_SUITE_P(
    Freezes, WorkerCycle,
    ::testing::Values(
        // The frozen pair is that pass's: the panels hear of it after the copy, then the frozen
        // picture is composited again with the effects off.
        CycleCase{"AFreezeFreezesOneWholePassThenRendersTheFrozenPicture", requestFreeze, kFreeze, expectFrozen},
        // A change after the preview and another during the full pass: each starts the pass again, and
        // only the pass that ran whole with the last settings is frozen.
        CycleCase{"ChangesDuringTheFreezePassStartItAgain",
                  [](WorkerHarness& h) {
                    requestFreeze(h);
                    auto fired = std::make_shared<bool>(false);
                    h.stages.onPreview = [&h, fired](PassContext&) {
                      // The exchange returns the old value, so the first preview goes on to raise
                      // a request and later previews return here.
                      if (std::exchange(*fired, true)) return;
                      h.composition->StartUpdate();
                    };
                    flagFullPassRequests(h, 3);
                  },
                  [] {
                    // The request in the first preview ends that pass after its redraw, before the
                    // full stage. The second pass gets as far as full, where three more requests
                    // end it. These 7 events come before the 13 of an undisturbed freeze.
                    Events events = {"start:Save", "preview", "redraw", "start:Save", "preview", "redraw", "full"};
                    events.insert(events.end(), kFreeze.begin(), kFreeze.end());
                    return events;
                  }(),
                  expectFrozen},
        CycleCase{"AFreezeRendersTheFullPassEvenWhenPreviewsOnlyAreAsked",
                  [](WorkerHarness& h) {
                    requestFreeze(h);
                    // The freeze needs the full-resolution picture, so its own pass overrides this
                    // setting. The pass after it obeys the setting again and stops at the
                    // preview's redraw.
                    h.composition->bSkipHiRes = true;
                  },
                  {"start:Save", "preview", "redraw", "full", "end:Save", "redraw", "frozen", "start:Save",
                   "preview", "redraw"},
                  expectFrozen},
        CycleCase{"AClearDuringTheFrozenPassFreezesNothing",
                  [](WorkerHarness& h) {
                    requestFreeze(h);
                    // The request is withdrawn while the full stage runs, so the worker has to
                    // look at the flag again after the pass and not rely on what it saw at the
                    // start. The pass still completes, without a frozen event.
                    h.stages.onFull = [&h](PassContext&) { h.composition->bFreezeRequested = false; };
                  },
                  kOnePass,
                  [](SystemInfo& si) {
                    EXPECT_FALSE(si.bBackgroundFrozen.load());
                    EXPECT_EQ(si.iLightingMode, 2);
                  }}),
    [](const auto& info) { return info.param.name; });

INSTANTIATE_TEST_SUITE_P(
    ChangeFlags, WorkerCycle,
    ::testing::Values(
        CycleCase{"ForegroundMoveWithoutShadowLeavesTheBackground",
                  [](WorkerHarness& h) {
                    h.composition->pCombinedBitmapInfo->bHaveBaseGreen = true;
                    // Lowered beforehand so that the check can show that moving the foreground
                    // leaves it down; a redraw of the background leaves it up, as the next case
                    // expects.
                    h.composition->pBackgroundBitmapInfo->bHiResScaleChange = false;
                    h.composition->pForegroundBitmapInfo->bScaleChange = true;
                  },
                  {"start:Save", "scale", "preview", "redraw", "full", "end:Save", "redraw"},
                  [](SystemInfo& si) {
                    // The base green was taken from the foreground as it stood before the move, so
                    // the move has to drop it.
                    EXPECT_FALSE(si.pCombinedBitmapInfo->bHaveBaseGreen.load());
                    EXPECT_FALSE(si.pForegroundBitmapInfo->bScaleChange.load());
                    EXPECT_FALSE(si.pBackgroundBitmapInfo->bHiResScaleChange.load());
                  }},
        CycleCase{
            "ForegroundMoveWithShadowRedrawsTheBackgroundAfterIt",
            [](WorkerHarness& h) {
              // With a shadow the foreground affects the background as well: a second scale and a
              // bgPreview appear although only the foreground's flag was raised.
              h.composition->iHaveShadow = 2;
              h.composition->pForegroundBitmapInfo->bScaleChange = true;
            },
            {"start:Save", "scale", "scale", "bgPreview", "preview", "redraw", "full", "end:Save", "redraw"},
            [](SystemInfo& si) {
              EXPECT_FALSE(si.pBackgroundBitmapInfo->bScaleChange.load());
              EXPECT_TRUE(si.pBackgroundBitmapInfo->bHiResScaleChange.load());
            }},
        CycleCase{"ForegroundSmoothingFollowsItsRedraw",
                  [](WorkerHarness& h) {
                    h.composition->iHaveShadow = 2;
                    // The smooth event must fall between the two scale events: the foreground is
                    // smoothed after its own redraw and before the background is redrawn.
                    h.composition->iGlobalSmoothingMode = 1;
                    h.composition->pForegroundBitmapInfo->bScaleChange = true;
                  },
                  {"start:Save", "scale", "smooth", "scale", "bgPreview", "preview", "redraw", "full",
                   "end:Save", "redraw"},
                  nullptr},
        CycleCase{"FrozenBackgroundKeepsItsFlag",
                  [](WorkerHarness& h) {
                    h.composition->bBackgroundFrozen = true;
                    // Lowered first, so that finding it down afterwards proves the frozen
                    // background was not redrawn.
                    h.composition->pBackgroundBitmapInfo->bHiResScaleChange = false;
                    h.composition->pBackgroundBitmapInfo->bScaleChange = true;
                  },
                  kOnePass,
                  [](SystemInfo& si) {
                    // The flag is left standing, not used up, so the wish to redraw outlasts the
                    // pass that could not fulfil it.
                    EXPECT_TRUE(si.pBackgroundBitmapInfo->bScaleChange.load());
                    EXPECT_FALSE(si.pBackgroundBitmapInfo->bHiResScaleChange.load());
                  }},
        CycleCase{
            "NewSourcesAreDecodedThenPlacedForegroundFirst",
            [](WorkerHarness& h) {
              // Set so that the check can see it dropped: an estimate made from the old foreground
              // does not hold for a new one.
              h.composition->pCombinedBitmapInfo->bHaveBaseGreen = true;
              h.composition->pForegroundBitmapInfo->bOrgFileChange = true;
              h.composition->pBackgroundBitmapInfo->bOrgFileChange = true;
            },
            {"start:Save", "scale", "scale", "bgPreview", "preview", "redraw", "full", "end:Save", "redraw"},
            [](SystemInfo& si) {
              // A new source also needs placing, so both kinds of flag must be down on both layers
              // once the cycle is over.
              for (BitmapInfo* layer : {si.pForegroundBitmapInfo.get(), si.pBackgroundBitmapInfo.get()}) {
                EXPECT_FALSE(layer->bOrgFileChange.load());
                EXPECT_FALSE(layer->bScaleChange.load());
              }
              EXPECT_FALSE(si.pCombinedBitmapInfo->bHaveBaseGreen.load());
            }},
        CycleCase{
            "NewOutputSizeReallocatesAndReloadsBothSources",
            [](WorkerHarness& h) {
              SystemInfo& si = *h.composition;
              // Pixels are size times resolution: 4 x 3 gives a width of 12 and 6 x 3 a height of
              // 18, the numbers checked below.
              si.oImageSize[0].dWidth = 4;
              si.oImageSize[0].dHeight = 6;
              si.oImageSize[0].dotsPerInch = 3;
              si.iImageSizeCount = 1;
              si.iSelecteImageSize = 0;
              // No source flag is raised here, yet both layers are scaled again: buffers of a new
              // size hold nothing of the old pictures.
              si.bChangeImageSize = true;
            },
            {"start:Save", "scale", "scale", "bgPreview", "preview", "redraw", "full", "end:Save", "redraw"},
            [](SystemInfo& si) {
              EXPECT_FALSE(si.bChangeImageSize.load());
              EXPECT_EQ(si.iOutputPixelWidth, 12);
              EXPECT_EQ(si.iOutputPixelHeight, 18);
              ASSERT_TRUE(si.pCombinedBitmapInfo->pBitmapData);
              // The buffer's own height is checked as well as the stored size, since the numbers
              // could change without a reallocation.
              EXPECT_EQ(si.pCombinedBitmapInfo->pBitmapData->height(), 18);
              EXPECT_FALSE(si.pForegroundBitmapInfo->bOrgFileChange.load());
            }},
        CycleCase{"NewWindowSizeIsAskedForAfterTheForeground",
                  [](WorkerHarness& h) {
                    h.composition->bNewOutputSize = true;
                    // Only the foreground is new, so one scale follows the resize and there is no
                    // bgPreview.
                    h.composition->pForegroundBitmapInfo->bOrgFileChange = true;
                  },
                  {"start:Save", "resize", "scale", "preview", "redraw", "full", "end:Save", "redraw"},
                  [](SystemInfo& si) { EXPECT_FALSE(si.bNewOutputSize.load()); }},
        CycleCase{"RequestDuringTheBackgroundRedrawRedrawsItAgain",
                  [](WorkerHarness& h) {
                    auto fired = std::make_shared<bool>(false);
                    h.stages.onBackgroundPreview = [&h, fired](PassContext&) {
                      if (*fired) return;
                      *fired = true;
                      // The request arrives while the background's preview is being drawn, so that
                      // cycle goes no further and the next one repeats both scale and bgPreview.
                      // If the first attempt had used up the change flag for good, the second
                      // cycle would skip the background.
                      h.composition->StartUpdate();
                    };
                    h.composition->pBackgroundBitmapInfo->bScaleChange = true;
                  },
                  {"start:Save", "scale", "bgPreview", "start:Save", "scale", "bgPreview", "preview",
                   "redraw", "full", "end:Save", "redraw"},
                  [](SystemInfo& si) { EXPECT_FALSE(si.pBackgroundBitmapInfo->bScaleChange.load()); }}),
    [](const auto& info) { return info.param.name; });

TEST(Worker, WithoutWindowsItRendersAndAsksForNothing) {
  WorkerHarness harness;
  giveBuffers(*harness.composition);
  harness.view.bMouseDown = true;
  harness.worker.StartMainThread();

  // Only the stages run: no window requests, and no drag preview without a view.
  EXPECT_EQ(harness.nextStretch(), (Events{"bgPreview", "preview", "full"}));
  // The background was drawn at start-up and has not changed since, so the second stretch has no
  // bgPreview.
  harness.composition->StartUpdate();
  EXPECT_EQ(harness.nextStretch(), (Events{"preview", "full"}));
}

// giveBuffers is left out, so there is no output size. The sources are still handled, which gives
// the two scale events, but no stage, redraw or end:Save follows, and the raised bNewOutputSize
// leads to no resize.
TEST(Worker, WithoutAnOutputSizeItRunsNoStagesAndResizesNothing) {
  WorkerHarness harness;
  harness.composition->bNewOutputSize = true;
  harness.worker.attachHost(&harness.host);
  harness.worker.StartMainThread();

  EXPECT_EQ(harness.nextStretch(), (Events{"start:Save", "scale", "scale"}));
  // The request is served and cleared; the next output size raises it again.
  EXPECT_FALSE(harness.composition->bNewOutputSize.load());
}

TEST(Worker, WhileTheMouseIsDownItShowsTheBlendAndRunsNoPass) {
  WorkerHarness harness;
  SystemInfo& si = *harness.composition;
  giveBuffers(si);
  // A red foreground over a backdrop without red: the blend shows three quarters of the red.
  si.baseRed = 0;
  harness.worker.attachHost(&harness.host);
  ASSERT_TRUE(harness.startAndSettle());
  // The red source is put in after start-up has settled, so the buffers still lack it until the
  // drag redraws the foreground.
  si.pForegroundBitmapInfo->orgBitmapData = PixelBuffer::create(8, 8);
  fillPixels(*si.pForegroundBitmapInfo->orgBitmapData, {200, 0, 0, 255});
  harness.view.iEventMouseMode = 1;
  harness.view.bMouseDown = true;
  si.pForegroundBitmapInfo->bScaleChange = true;
  si.StartUpdate();

  // One request leads to three redraws or more: while the button is down the worker keeps cycling
  // without a new request.
  ASSERT_TRUE(harness.log.waitFor([](const Events& events) { return count(events, "redraw") >= 3; }));
  // The drag redraws the foreground's preview only; its full page waits for the release.
  EXPECT_EQ(si.pForegroundBitmapInfo->pBitmapDataLowRes->data()[0], 200);
  EXPECT_EQ(si.pForegroundBitmapInfo->pBitmapData->data()[0], 0);
  // No request is raised with the release; the worker has to notice it by itself and then run the
  // pass that was held back.
  harness.view.bMouseDown = false;
  ASSERT_TRUE(harness.log.waitFor([](const Events& events) { return count(events, "end:Save") == 1; }));

  // Idle cycles logged before the request belong to the settled worker, not to the drag.
  const Events logged = harness.log.snapshot();
  const auto first = std::find_if(logged.begin(), logged.end(), [](const std::string& e) { return e != "idle"; });
  // The range runs from the first event that is not idle up to end:Save, without it. Idle cycles
  // after the pass are thereby left out too, and the zero below speaks for the drag alone.
  const Events events(first, std::find(first, logged.end(), "end:Save"));
  // The scale flag is served once for the drag and the pass after it together, however many blends
  // were shown.
  EXPECT_EQ(count(events, "scale"), 1u);
  EXPECT_EQ(count(events, "preview"), 1u);
  EXPECT_EQ(count(events, "idle"), 0u);
  // The blend takes three quarters of the foreground and the backdrop adds no red: 200 x 3/4 + 0 =
  // 150.
  EXPECT_EQ(si.pCombinedBitmapInfo->pBitmapDataLowRes->data()[0], 150);
}

// A freeze asked for while the subject is dragged waits for the pass after the release, which renders
// the subject where it was dropped at both resolutions.
TEST(Worker, AFreezeDuringADragFreezesThePassAfterTheRelease) {
  WorkerHarness harness;
  SystemInfo& si = *harness.composition;
  giveBuffers(si);
  harness.worker.attachHost(&harness.host);
  ASSERT_TRUE(harness.startAndSettle());
  harness.view.bMouseDown = true;
  si.pForegroundBitmapInfo->bScaleChange = true;
  si.StartUpdate();
  // Two redraws show that the drag is under way before the freeze is asked for.
  ASSERT_TRUE(harness.log.waitFor([](const Events& events) { return count(events, "redraw") >= 2; }));
  si.requestFreeze();
  si.StartUpdate();
  // Going from two redraws to six leaves the worker several drag cycles in which it could freeze
  // too early.
  ASSERT_TRUE(harness.log.waitFor([](const Events& events) { return count(events, "redraw") >= 6; }));
  EXPECT_FALSE(si.bBackgroundFrozen.load()) << "a drag preview is frozen";
  EXPECT_EQ(count(harness.log.snapshot(), "preview"), 0u);

  harness.view.bMouseDown = false;
  // The drop raises the scale flag again, so the pass after the release places the subject anew.
  si.pForegroundBitmapInfo->bScaleChange = true;
  si.StartUpdate();
  ASSERT_TRUE(harness.log.waitFor([](const Events& events) { return count(events, "frozen") == 1; }));
  // Drag cycles already under way may still show their blend before the release is seen.
  const Events logged = harness.log.snapshot();
  const auto frozen = std::find(logged.begin(), logged.end(), "frozen");
  // Five events back from frozen, plus frozen itself, make the six compared here. The pass's
  // start:Save is left out because late drag redraws may come between it and the preview.
  EXPECT_EQ(Events(frozen - 5, frozen + 1), (Events{"preview", "redraw", "full", "end:Save", "redraw", "frozen"}));
  // Counting stops at frozen because the pass that shows the frozen picture may already have
  // logged a preview of its own.
  EXPECT_EQ(count(Events(logged.begin(), frozen), "preview"), 1u);
  EXPECT_TRUE(si.bBackgroundFrozen.load());
  EXPECT_FALSE(si.bFreezeRequested.load());
}

// The idle wait is measured by a clock that stands still unless the test moves it: only a request, a
// stop or the full idle sleep on that clock can end it.
TEST(Worker, ARequestOrAStopEndsTheIdleWaitAtOnceAndTheWaitLastsAtMostTheIdleSleep) {
  // Declared before the harness, so the clock is still there while the harness and its worker are
  // being destroyed.
  ManualClock clock;
  WorkerHarness harness(Worker::kIdleSleep, clock);
  SystemInfo& si = *harness.composition;
  giveBuffers(si);
  harness.worker.attachHost(&harness.host);
  ASSERT_TRUE(harness.startAndSettle());
  // The worker must really be in its wait before the request is raised; otherwise the test would
  // not show that a request can end one.
  ASSERT_TRUE(clock.waitForWaits(1));
  EXPECT_EQ(clock.longest(), Worker::kIdleSleep);

  // A request during the wait: one pass at once, then the next wait; no time has passed.
  si.StartUpdate();
  EXPECT_EQ(harness.nextStretch(), kOnePass);
  ASSERT_TRUE(clock.waitForWaits(2));
  // Still exactly two: the pass ran straight through without opening a wait of its own.
  EXPECT_EQ(clock.waits(), 2);

  // Without a request the wait ends when the idle sleep has passed: one more idle cycle, no pass.
  clock.advance(Worker::kIdleSleep, si.idleWake);
  ASSERT_TRUE(clock.waitForWaits(3));
  const Events events = harness.log.snapshot();
  EXPECT_EQ(count(events, "idle"), 1u);
  EXPECT_EQ(count(events, "preview"), 0u);

  // The clock is not moved again, so stop alone can end the third wait, and a count still at 3
  // shows that no further cycle went back to sleep.
  harness.worker.stop();
  EXPECT_EQ(clock.waits(), 3);
}

TEST(Worker, StopAbandonsAPassInProgress) {
  WorkerHarness harness;
  giveBuffers(*harness.composition);
  harness.worker.attachHost(&harness.host);
  // The preview stage runs until it is told to stop, like a long loop testing for newer requests.
  harness.stages.onPreview = [](PassContext& context) {
    while (!context.newerRequest()) std::this_thread::yield();
  };
  harness.worker.StartMainThread();
  // Waiting for the preview event places the stop inside the pass, not before or after it.
  ASSERT_TRUE(harness.log.waitFor([](const Events& events) { return count(events, "preview") == 1; }));
  harness.worker.stop();
  // The preview stage returns normally after the stop, so the worker itself must look again before
  // it enters the full stage.
  EXPECT_EQ(count(harness.log.snapshot(), "full"), 0u);
}

}  // namespace
}  // namespace plovik::test
