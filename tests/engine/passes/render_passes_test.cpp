/*
 * Checks which stages the render passes run, in which order, and where they stop when a newer
 * request or a stop flag arrives. RecordingOperations stands in for the real stages and writes one
 * text per stage into an EventLog; the tests compare that log with expected sequences built by the
 * small functions below. PassFixture ties a composition, the log, the operations and the passes
 * together, and its onStage hook lets a test act in the middle of a stage. The interruption tests
 * take the uninterrupted sequence and expect a prefix of it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <memory>
#include <string>

#include "engine/passes/EngineMutex.h"
#include "engine/passes/EventRender.h"
#include "engine/RecordingOperations.h"
#include "engine/passes/RenderPasses.h"

namespace plovik::test {
namespace {

// Concatenates the parts in the order given, so that a sequence can mix literal stages with those
// from the helper functions.
Events join(std::initializer_list<Events> parts) {
  Events all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// The labels of both background levels, and of the three composite levels, without overlays.
Events plainBackground(const std::string& r) {
  return {"labels:bg:" + r + ":Background", "labels:bg:" + r + ":Background Layer"};
}
Events plainForeground(const std::string& r) {
  return {"labels:combined:" + r + ":Foreground", "labels:combined:" + r + ":Foreground Layer"};
}
Events frameLabels(const std::string& r) { return {"labels:combined:" + r + ":Frame Layer"}; }

// The stages that load both layers, with which every event render starts. They are also all that
// is recorded when the layers have no buffers.
const Events kSources = {"decode:fg", "baseGreen:2", "place:fg", "decode:bg", "place:bg"};

// The event render draws the labels of every level, and no effect is asked for.
Events plainEventRender() {
  // Unlike the other passes, the event render draws the background at both resolutions, with the
  // backdrop search in between, but combines only at full resolution.
  return join({kSources,
               plainBackground("preview"),
               {"baseGreen:0"},
               plainBackground("full"),
               {"combine:full"},
               plainForeground("full"),
               frameLabels("full")});
}

// Every effect, with the overlays and frames.
Events everyBackgroundStep(const std::string& r) {
  // The 3 and bg.png come from the settings made in everyEffect and have to change together with
  // them.
  return {"shadow:" + r, "blur:bg:" + r + ":10000:3", "labels:bg:" + r + ":Background",
          "overlay:bg:" + r + ":bg.png", "labels:bg:" + r + ":Background Layer"};
}
Events everyForegroundLevel(const std::string& r) {
  return {"labels:combined:" + r + ":Foreground", "overlay:combined:" + r + ":fg.png",
          "labels:combined:" + r + ":Foreground Layer", "overlay:combined:" + r + ":frame.png"};
}

// Call this after the fixture is constructed: it reverses flags which the constructor sets. The
// raised background flag brings the background steps into the full pass, and the lowered
// bHaveBaseGreen brings the backdrop search into the preview pass. Slider values reappear in the
// stage texts, such as 40 and 2.5 in blur:combined:full:40:2.5.
void everyEffect(SystemInfo& si) {
  si.pCombinedBitmapInfo->bHaveBaseGreen = false;
  si.pBackgroundBitmapInfo->bHiResScaleChange = true;
  si.bAdvancedHairDetectionON = true;
  si.iHaveShadow = 2;
  si.dSliderBlur = 3;
  si.bHaveBackgroundOverlay = true;
  si.sBackgroundOverlay = "bg.png";
  si.bStarFilerTurnOn = true;
  si.bHaveReflection = true;
  si.oImageTexture->bHaveTexture = true;
  si.dSliderForegroundBlur = 2.5;
  si.iSliderForegroundThreshold = 40;
  si.bHaveForegroundOverlay = true;
  si.sForegroundOverlay = "fg.png";
  si.bHaveFrameOverlay = true;
  si.sFrameOverlay = "frame.png";
  si.oFrame->iFrameType = 1;
  si.oFrameOverlay->iFrameType = 4;
  si.iGlobalSmoothingMode = 2;
  si.iBlendEdges = 1;
  si.iSmoothMode = 1;
  si.iCartoonEffectType = 2;
}

// Besides being the expected full pass, this is the list in which the interruption tests look up
// their last stage. They take the first match, so a stage text must not occur twice.
const Events kEveryEffectFull =
    join({{"previewOverFull"},
          everyBackgroundStep("full"),
          {"combine:full", "reflection:full", "edges", "star:full"},
          everyForegroundLevel("full"),
          {"skin", "smooth:combined:full", "texture:full", "sketch", "blur:combined:full:40:2.5"},
          frameLabels("full"),
          {"frame:full", "frameOverlay:full"}});

// One group of settings with the stages expected from each of the three renders. setUp changes a
// composition that the fixture has already prepared.
struct PassCase {
  std::string name;
  std::function<void(SystemInfo&)> setUp;
  Events preview, full, event;
};

void PrintTo(const PassCase& c, std::ostream* os) { *os << c.name; }

// A composition with buffers whose backdrop is known and whose full-resolution background is done.
struct PassFixture {
  // Starts with no work pending: the backdrop is known, the full background is done and the
  // counters agree. Otherwise each test would see extra stages, or a pass that takes itself for
  // outdated.
  PassFixture() {
    giveBuffers(*si);
    si->pCombinedBitmapInfo->bHaveBaseGreen = true;
    si->pBackgroundBitmapInfo->bHiResScaleChange = false;
    si->bAdvancedHairDetectionON = false;
    si->iCurrentThreadCount = si->iNewThreadCount.load();
  }
  // Clears the log first, so the result holds the stages of this call alone. The composition is
  // kept, and flags changed by one pass are seen by the next.
  Events run(const std::function<void(PassContext&)>& pass) {
    log.clear();
    PassContext context{*si};
    pass(context);
    return log.snapshot();
  }
  Events previewPass() {
    return run([&](PassContext& c) { passes.previewPass(c); });
  }
  Events fullPass() {
    return run([&](PassContext& c) { passes.fullResolutionPass(c); });
  }
  // Calls loadAndCombineFiles directly, as that takes the composition and not a PassContext. Its
  // return value is left in rendered for the test to read.
  Events eventRender(const std::atomic<bool>* stop = nullptr) {
    log.clear();
    rendered = loadAndCombineFiles(*si, operations, nullptr, stop);
    return log.snapshot();
  }

  std::unique_ptr<SystemInfo> si = std::make_unique<SystemInfo>();
  EventLog log;
  // Members are initialised in the order of their declaration, and this one needs the log just as
  // passes needs the operations. Keep the three in this order.
  RecordingOperations operations{log};
  RenderPasses passes{operations};
  bool rendered = false;
};

class PassSequences : public ::testing::TestWithParam<PassCase> {};

TEST_P(PassSequences, Preview) {
  PassFixture f;
  GetParam().setUp(*f.si);
  EXPECT_EQ(f.previewPass(), GetParam().preview);
}

TEST_P(PassSequences, FullResolution) {
  PassFixture f;
  GetParam().setUp(*f.si);
  EXPECT_EQ(f.fullPass(), GetParam().full);
}

TEST_P(PassSequences, EventRender) {
  PassFixture f;
  GetParam().setUp(*f.si);
  EXPECT_EQ(f.eventRender(), GetParam().event);
  EXPECT_TRUE(f.rendered);
}

INSTANTIATE_TEST_SUITE_P(
    Settings, PassSequences,
    ::testing::Values(
        // Edge blending is on by default.
        PassCase{"Defaults", [](SystemInfo&) {},
                 join({{"combine:preview"}, plainForeground("preview"), frameLabels("preview")}),
                 join({{"previewOverFull", "combine:full", "edges"},
                       plainForeground("full"),
                       frameLabels("full")}),
                 plainEventRender()},
        PassCase{"EveryEffect", everyEffect,
                 join({{"hair", "baseGreen:0", "combine:preview", "star:preview", "reflection:preview",
                        "texture:preview", "blur:combined:preview:40:2.5"},
                       everyForegroundLevel("preview"),
                       frameLabels("preview"),
                       {"frame:preview", "frameOverlay:preview", "smooth:combined:preview"}}),
                 kEveryEffectFull,
                 join({kSources,
                       everyBackgroundStep("preview"),
                       {"baseGreen:0"},
                       everyBackgroundStep("full"),
                       {"combine:full"},
                       everyForegroundLevel("full"),
                       {"blur:combined:full:40:2.5"},
                       frameLabels("full")})},
        // Smoothing mode 1 smooths the foreground when it is redrawn, never the composite; a missing
        // texture object counts as no texture.
        PassCase{"RedrawnBackgroundSecondFrameOnly",
                 [](SystemInfo& si) {
                   // Raised, this adds the background labels between previewOverFull and
                   // combine:full. The expected event render stays the plain one, because it draws
                   // the background anyway.
                   si.pBackgroundBitmapInfo->bHiResScaleChange = true;
                   // Turns off the default edge blending, so "edges" is missing from the full
                   // pass.
                   si.iBlendEdges = 0;
                   // The second frame does not depend on the first: frameOverlay appears here
                   // without a frame stage before it.
                   si.oFrameOverlay->iFrameType = 3;
                   si.iGlobalSmoothingMode = 1;
                   si.oImageTexture.reset();
                 },
                 join({{"combine:preview"},
                       plainForeground("preview"),
                       frameLabels("preview"),
                       {"frameOverlay:preview"}}),
                 join({{"previewOverFull"},
                       plainBackground("full"),
                       {"combine:full"},
                       plainForeground("full"),
                       frameLabels("full"),
                       {"frameOverlay:full"}}),
                 plainEventRender()}),
    [](const auto& info) { return info.param.name; });

TEST(PassFlags, ThePreviewTakesTheBackdropRequestAndTheFullPassTheBackgroundRequest) {
  PassFixture f;
  f.si->pCombinedBitmapInfo->bHaveBaseGreen = false;
  f.si->pBackgroundBitmapInfo->bHiResScaleChange = true;
  f.previewPass();
  EXPECT_TRUE(f.si->pCombinedBitmapInfo->bHaveBaseGreen.load());
  // Runs a second preview pass. The first one marked the backdrop as known, so the search must not
  // be repeated.
  EXPECT_EQ(count(f.previewPass(), "baseGreen:0"), 0u);
  f.fullPass();
  EXPECT_FALSE(f.si->pBackgroundBitmapInfo->bHiResScaleChange.load());
  // The background was finished, so no redraw from the source is asked for.
  EXPECT_FALSE(f.si->pBackgroundBitmapInfo->bScaleChange.load());
  // Each of these two lines runs the full pass again. With the flag lowered, combine:full follows
  // the scaled preview directly, with no background stage between them.
  EXPECT_EQ(f.fullPass().front(), "previewOverFull");
  EXPECT_EQ(f.fullPass().at(1), "combine:full");
}

TEST(PassFlags, TheWorkerRedrawsTheBackgroundPreviewAndSmoothsTheForegroundThroughTheStages) {
  PassFixture f;
  f.si->iHaveShadow = 3;
  EXPECT_EQ(f.run([&](PassContext& c) { f.passes.previewBackgroundSteps(c); }),
            join({{"shadow:preview"}, plainBackground("preview")}));
  // The preview is smoothed before the full layer, and the next test interrupts at each of the
  // two.
  EXPECT_EQ(f.run([&](PassContext& c) { f.passes.smoothForeground(c); }),
            (Events{"smooth:fg:preview", "smooth:fg:full"}));
  EXPECT_EQ(f.run([&](PassContext& c) { f.passes.foregroundDecoded(c); }), (Events{"baseGreen:2"}));
}

TEST(PassFlags, SmoothingTheForegroundCutShortAsksForItsRedrawAgain) {
  // The empty string matches no stage, so that round runs without a request and the flag has to
  // stay down. The other two rounds must raise it, even when the request comes during the last
  // stage.
  for (const char* during : {"", "smooth:fg:preview", "smooth:fg:full"}) {
    PassFixture f;
    f.operations.onStage = [&](const std::string& stage, PassContext& context) {
      if (stage == during) context.composition.StartUpdate();
    };
    // Lowered beforehand, so that a raised flag afterwards can only come from the pass.
    f.si->pForegroundBitmapInfo->bScaleChange = false;
    f.run([&](PassContext& c) { f.passes.smoothForeground(c); });
    EXPECT_EQ(f.si->pForegroundBitmapInfo->bScaleChange.load(), *during != '\0') << during;
  }
}

// A request arriving during a stage of the full-resolution pass: the pass stops before the next
// stage, except inside the background steps, the foreground levels and the frames, which end first.
std::string testName(const std::string& stage) {
  std::string name;
  // GoogleTest allows only letters, digits and underscores in these names: shadow:full becomes
  // shadow_full. The cast is needed because isalnum is undefined for negative char values. Stages
  // that differ only in punctuation would get the same name, which GoogleTest rejects.
  for (const char ch : stage) name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
  return name;
}

// The request arrives during one stage, and the other is the last stage still expected in the log.
// They are equal where the pass stops at once.
struct AbandonCase {
  std::string during;
  std::string last;
};

class FullPassAbandoned : public ::testing::TestWithParam<AbandonCase> {};

TEST_P(FullPassAbandoned, StopsAfterTheStageUnderWay) {
  const AbandonCase& c = GetParam();
  PassFixture f;
  everyEffect(*f.si);
  f.operations.onStage = [&](const std::string& stage, PassContext& context) {
    if (stage == c.during) context.composition.StartUpdate();
  };
  const Events done = f.fullPass();
  const auto last = std::find(kEveryEffectFull.begin(), kEveryEffectFull.end(), c.last);
  ASSERT_NE(last, kEveryEffectFull.end());
  // The stages done must be the uninterrupted sequence up to and including the last one. A request
  // during shadow:full, for instance, still lets the other four background stages run, but not
  // combine:full.
  EXPECT_EQ(done, Events(kEveryEffectFull.begin(), last + 1));
  // An interrupted background has only part of its additions: it is redrawn from its source next time.
  const bool inBackground = c.during.starts_with("shadow") || c.during.find(":bg:") != std::string::npos;
  EXPECT_EQ(f.si->pBackgroundBitmapInfo->bScaleChange.load(), inBackground);
}

INSTANTIATE_TEST_SUITE_P(
    Stages, FullPassAbandoned,
    ::testing::Values(AbandonCase{"previewOverFull", "previewOverFull"},
                      AbandonCase{"shadow:full", "labels:bg:full:Background Layer"},
                      AbandonCase{"overlay:bg:full:bg.png", "labels:bg:full:Background Layer"},
                      AbandonCase{"combine:full", "combine:full"},
                      AbandonCase{"reflection:full", "reflection:full"}, AbandonCase{"edges", "edges"},
                      AbandonCase{"star:full", "star:full"},
                      AbandonCase{"labels:combined:full:Foreground", "overlay:combined:full:frame.png"},
                      AbandonCase{"skin", "skin"},
                      AbandonCase{"smooth:combined:full", "smooth:combined:full"},
                      AbandonCase{"texture:full", "texture:full"}, AbandonCase{"sketch", "sketch"},
                      AbandonCase{"blur:combined:full:40:2.5", "blur:combined:full:40:2.5"},
                      AbandonCase{"labels:combined:full:Frame Layer", "labels:combined:full:Frame Layer"},
                      AbandonCase{"frame:full", "frameOverlay:full"}),
    [](const auto& info) { return testName(info.param.during); });

TEST(PreviewPass, RunsToItsEndWhateverArrives) {
  PassFixture f;
  everyEffect(*f.si);
  const Events whole = f.previewPass();
  // Repeats the pass once for each stage, with the request placed in that stage. Every round needs
  // a new fixture, since a finished preview pass marks the backdrop as known and would leave out
  // baseGreen:0 the next time.
  for (const auto& stage : whole) {
    PassFixture g;
    everyEffect(*g.si);
    g.operations.onStage = [&](const std::string& now, PassContext& context) {
      if (now == stage) context.composition.StartUpdate();
    };
    EXPECT_EQ(g.previewPass(), whole) << "request during " << stage;
  }
}

TEST(EventRender, TakesBothCountersToOneSoThatNothingIsTakenForANewerRequest) {
  PassFixture f;
  // Unequal counters would normally mean that a newer request is waiting. The render must still
  // reach combine:full, and must leave both counters at 1.
  f.si->iCurrentThreadCount = 5;
  f.si->iNewThreadCount = 9;
  EXPECT_EQ(count(f.eventRender(), "combine:full"), 1u);
  EXPECT_TRUE(f.rendered);
  EXPECT_EQ(f.si->iCurrentThreadCount.load(), 1);
  EXPECT_EQ(f.si->iNewThreadCount.load(), 1);
}

TEST(EventRender, HoldsTheEngineMutexThroughout) {
  PassFixture f;
  bool lockedEverywhere = true;
  f.operations.onStage = [&](const std::string&, PassContext&) {
    if (engineMutex().try_lock()) {
      lockedEverywhere = false;
      engineMutex().unlock();
    }
  };
  f.eventRender();
  EXPECT_TRUE(lockedEverywhere);
}

TEST(EventRender, RendersNothingWithoutLayerBuffers) {
  PassFixture f;
  // Removing the full-resolution buffer of the combined layer alone is enough: the sources are
  // still decoded and placed, then the render ends and returns false.
  f.si->pCombinedBitmapInfo->pBitmapData.reset();
  EXPECT_EQ(f.eventRender(), kSources);
  EXPECT_FALSE(f.rendered);
}

class EventRenderStopped : public ::testing::TestWithParam<AbandonCase> {};

TEST_P(EventRenderStopped, StopsAtTheNextTestAndSaysSo) {
  const AbandonCase& c = GetParam();
  PassFixture f;
  everyEffect(*f.si);
  // A second composition with the same settings supplies the uninterrupted sequence to compare
  // with.
  PassFixture whole;
  everyEffect(*whole.si);
  const Events all = whole.eventRender();
  std::atomic<bool> stop{false};
  f.operations.onStage = [&](const std::string& stage, PassContext&) {
    // The event render is stopped through the caller's flag, not through StartUpdate as in the
    // tests of the full pass.
    if (stage == c.during) stop = true;
  };
  const Events done = f.eventRender(&stop);
  const auto last = std::find(all.begin(), all.end(), c.last);
  ASSERT_NE(last, all.end());
  EXPECT_EQ(done, Events(all.begin(), last + 1));
  EXPECT_FALSE(f.rendered);
}

// The flag is tested only between groups of stages: raised during decode:fg, it lets loading go on
// to place:bg. In the last case the remaining stages all run, yet the render still counts as
// stopped and returns false.
INSTANTIATE_TEST_SUITE_P(
    Stages, EventRenderStopped,
    ::testing::Values(AbandonCase{"decode:fg", "place:bg"}, AbandonCase{"shadow:preview", "baseGreen:0"},
                      AbandonCase{"baseGreen:0", "baseGreen:0"},
                      AbandonCase{"blur:bg:full:10000:3", "labels:bg:full:Background Layer"},
                      AbandonCase{"combine:full", "combine:full"},
                      AbandonCase{"labels:combined:full:Foreground", "labels:combined:full:Frame Layer"}),
    [](const auto& info) { return testName(info.param.during); });

}  // namespace
}  // namespace plovik::test
