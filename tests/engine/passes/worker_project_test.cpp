#include <gtest/gtest.h>

#include "engine/WorkerHarness.h"
#include "support/SizedComposition.h"
#include "support/TempHome.h"

namespace plovik {
namespace {

using test::Events;
using test::WorkerHarness;

// A project loaded on the test thread while the worker idles reaches the next pass whole: its frame is
// swapped in and the buffers are reallocated to its size before any stage draws.
TEST(WorkerProject, ALoadedProjectIsAdoptedAtTheStartOfTheNextCycle) {
  test::TempHome home;
  const std::string path = (home.root() / "project.plv").string();
  {
    auto source = std::make_unique<SystemInfo>();
    test::addImageSize(*source, "small", 4, 6, 3);
    test::addImageSize(*source, "large", 8, 10, 2);
    source->iSelecteImageSize = 1;
    source->sImageSizeName = "large";
    source->ChangeImageSize();
    source->oFrame->iFrameType = 4;
    ASSERT_TRUE(source->saveImageStateToXML(path));
  }

  WorkerHarness harness;
  SystemInfo& si = *harness.composition;
  test::addImageSize(si, "small", 4, 6, 3);
  test::addImageSize(si, "large", 8, 10, 2);
  si.iSelecteImageSize = 0;
  si.sImageSizeName = "small";
  si.ChangeImageSize();
  bool sawLoadedState = false;
  harness.stages.onPreview = [&](PassContext& context) {
    const SystemInfo& drawn = context.composition;
    sawLoadedState =
        drawn.oFrame->iFrameType == 4 && drawn.iOutputPixelWidth == 16 && drawn.buffersMatchOutputSize();
  };
  harness.worker.attachHost(&harness.host);
  ASSERT_TRUE(harness.startAndSettle());

  ASSERT_TRUE(si.LoadImageStateFromXML(path, kLoadEverything));
  si.StartUpdate();
  const Events stretch = harness.nextStretch();

  EXPECT_EQ(test::count(stretch, "preview"), 1u) << ::testing::PrintToString(stretch);
  EXPECT_TRUE(sawLoadedState);
  EXPECT_EQ(si.pCombinedBitmapInfo->pBitmapData->width(), 16);
  EXPECT_FALSE(si.bChangeImageSize.load());
  // The panels showing labels, textures and frames were told once, and only for that adoption.
  EXPECT_EQ(harness.host.adoptions.load(), 1);
  si.StartUpdate();
  harness.nextStretch();
  EXPECT_EQ(harness.host.adoptions.load(), 1);
}

}  // namespace
}  // namespace plovik
