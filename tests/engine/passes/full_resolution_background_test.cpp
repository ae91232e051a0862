/*
 * Checks how serveFullResolutionBackground treats the flag that asks for a new full-resolution
 * background. A case raises the flag or not, and may let a newer request arrive while the steps
 * run; the test then compares whether the steps ran, what was returned and how both flags stand.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/passes/FullResolutionBackground.h"

namespace plovik {
namespace {

struct BackgroundCase {
  const char* name;
  bool raised;
  bool requestDuringSteps;
  bool expectedRun;
  bool expectedFinished;
  bool expectedScaleChange;
};

class FullResolutionBackground : public ::testing::TestWithParam<BackgroundCase> {};

TEST_P(FullResolutionBackground, ServesTheFlagAndAsksForARedrawWhenAbandoned) {
  const BackgroundCase& c = GetParam();
  auto si = std::make_unique<SystemInfo>();
  si->iCurrentThreadCount = si->iNewThreadCount.load();
  si->pBackgroundBitmapInfo->bHiResScaleChange = c.raised;
  PassContext context{*si};
  bool ran = false;

  const bool finished = serveFullResolutionBackground(context, [&] {
    ran = true;
    // Starting an update from within the steps plays the part of a newer request arriving halfway.
    // The steps still return normally; the call then reports false and raises bScaleChange.
    if (c.requestDuringSteps) si->StartUpdate();
  });

  EXPECT_EQ(ran, c.expectedRun);
  EXPECT_EQ(finished, c.expectedFinished);
  // The request flag is down in every case, even the abandoned one: there bScaleChange carries the
  // work over.
  EXPECT_FALSE(si->pBackgroundBitmapInfo->bHiResScaleChange.load());
  EXPECT_EQ(si->pBackgroundBitmapInfo->bScaleChange.load(), c.expectedScaleChange);
}

INSTANTIATE_TEST_SUITE_P(Cases, FullResolutionBackground,
                         ::testing::Values(BackgroundCase{"NotAsked", false, false, false, true, false},
                                           BackgroundCase{"Finished", true, false, true, true, false},
                                           BackgroundCase{"Abandoned", true, true, true, false, true}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace plovik
