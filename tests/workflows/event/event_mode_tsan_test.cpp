// The worker renders the main composition while the event thread renders jobs with the event
// composition, both with free text labels laid out on the main thread. Under ThreadSanitizer any
// value the threads share outside their mechanisms ends the program.
#include <gtest/gtest.h>

#include "engine/passes/TextHandOff.h"
#include "engine/WorkerHarness.h"
#include "support/RecordingAlerts.h"
#include "workflows/event/EventFixture.h"

namespace plovik::test {
namespace {

class EventRace : public EventFixture {};

TEST_F(EventRace, WorkerPassesAndEventJobsWithTextLabelsShareNothing) {
  RecordingAlerts alerts;
  auto label = std::make_shared<FontObject>();
  label->sText = "Guest <<filename>>";
  main_->oFontObject[0] = label;
  main_->iFontObjectCount = 1;
  std::vector<std::string> names;
  for (int i = 0; i < 6; ++i)
    names.push_back(job(shot("guest" + std::to_string(i), QColor(40 * i, 0, 200)), 1, "", i + 1));

  // The worker's own host lays the labels out, so it lives as long as the worker.
  EngineWorker engine(*main_, [](SystemInfo& composition, std::shared_ptr<FontObject> label) {
    postTextLayout(composition, std::move(label));
  });
  NoDelivery delivery;
  EventMode mode(*main_, *event_, operations_, delivery, nullptr);
  ASSERT_TRUE(mode.start(settings()));
  int round = 0;
  ASSERT_TRUE(runUntil([&] {
    // What the operator does meanwhile.
    main_->iSliderNoise = round % 20;
    main_->pForegroundBitmapInfo->bScaleChange = true;
    main_->StartUpdate();
    ++round;
    return std::all_of(names.begin(), names.end(), [&](const std::string& n) { return exists(n + ".jpg"); });
  }));
  mode.stop();
  ASSERT_TRUE(runUntil([&] { return mode.ended(); }));
  mode.quit();
  EXPECT_FALSE(main_->bEventModeAcvtive.load());
}

}  // namespace
}  // namespace plovik::test
