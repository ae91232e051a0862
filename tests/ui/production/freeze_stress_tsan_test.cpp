// The freeze and clear buttons clicked while real passes run and another thread keeps requesting
// passes: under ThreadSanitizer a layer buffer touched by both threads is reported and ends the program.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QImage>
#include <atomic>
#include <thread>

#include "StressComposition.h"
#include "engine/passes/IdleSteps.h"
#include "engine/WorkerHarness.h"
#include "support/TempHome.h"
#include "ui/control/AdjustmentControler.h"
#include "ui/production/ProFeaturesController.h"

namespace plovik::test {
namespace {

TEST_F(TempHomeTest, FreezingDuringPassesRacesOnNothing) {
  auto si = stressComposition(temp_.root());
  AdjustmentControler controls;
  controls.setSystemInfo(*si);
  controls.setFeatureAvailable(Feature::Freeze, true);
  IdleSteps idleSteps;
  ProFeaturesController pro(controls, idleSteps);
  pro.setSystemInfo(*si);
  auto* freeze = controls.window()->findChild<QAbstractButton*>("mainButtonFreeze");
  auto* clear = controls.window()->findChild<QAbstractButton*>("mainButtonFreezeClear");
  ASSERT_TRUE(freeze && clear);

  EngineWorker engine(*si);
  std::atomic<bool> done{false};
  std::thread requester([&] {
    while (!done.load()) {
      si->StartUpdate();
      std::this_thread::yield();
    }
  });
  for (int i = 0; i < 40; ++i) {
    freeze->click();
    if (i % 3 == 2) clear->click();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  done = true;
  requester.join();
  freeze->click();
  si->StartUpdate();
  // Caught up: the last freeze is served before the worker idles again.
  engine.log.clear();
  ASSERT_TRUE(engine.log.waitFor([&](const Events& events) {
    return count(events, "idle") >= 1 && si->iCurrentThreadCount.load() > si->iNewThreadCount.load();
  }));
  engine.worker.stop();
  EXPECT_TRUE(si->bBackgroundFrozen);
  EXPECT_FALSE(si->bFreezeRequested);
}

}  // namespace
}  // namespace plovik::test
