// Requests and change flags raised from another thread while the worker renders: every request is
// eventually served by one complete pass, and the worker ends up to date and idle.
#include <gtest/gtest.h>

#include <thread>

#include "engine/WorkerHarness.h"

namespace plovik::test {
namespace {

TEST(WorkerStress, ManyRequestsFromAnotherThreadEndUpToDate) {
  WorkerHarness harness;
  SystemInfo& si = *harness.composition;
  giveBuffers(si);
  harness.worker.attachHost(&harness.host);
  harness.stages.onFull = [](PassContext& context) {
    // A long loop that gives up when a newer request arrives.
    for (int row = 0; row < 200 && !context.newerRequest(); ++row) std::this_thread::yield();
  };
  ASSERT_TRUE(harness.startAndSettle());

  std::thread requester([&si, &harness] {
    for (int i = 0; i < 5000; ++i) {
      if (i % 7 == 0) si.pForegroundBitmapInfo->bScaleChange = true;
      if (i % 11 == 0) si.pBackgroundBitmapInfo->bScaleChange = true;
      if (i % 13 == 0) harness.view.bMouseDown = (i % 2 == 0);
      si.StartUpdate();
      if (i % 64 == 0) std::this_thread::yield();
    }
    harness.view.bMouseDown = false;
    si.StartUpdate();
  });
  requester.join();

  // With no request left, the first idle step means the worker caught up; bShowLowRes cleared means
  // its last pass ran to the end of the full-resolution pass.
  harness.log.clear();
  ASSERT_TRUE(harness.log.waitFor([](const Events& events) { return count(events, "idle") >= 1; }));
  EXPECT_EQ(si.iCurrentThreadCount.load(), si.iNewThreadCount.load() + 1);
  EXPECT_FALSE(si.pForegroundBitmapInfo->bScaleChange.load());
  EXPECT_FALSE(si.pBackgroundBitmapInfo->bScaleChange.load());
  EXPECT_FALSE(si.bShowLowRes.load());
}

}  // namespace
}  // namespace plovik::test
