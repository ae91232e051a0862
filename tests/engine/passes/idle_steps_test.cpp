#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/passes/IdleSteps.h"
#include "model/composition/SystemInfo.h"

namespace plovik {
namespace {

// Steps run by kind, whatever the order they registered in; the event browser's only while the
// batch/event tab shows.
TEST(IdleSteps, RunInTheirKindsOrderAndTheBrowserOnlyWhileItsTabShows) {
  IdleSteps steps;
  std::vector<std::string> ran;
  const auto step = [&ran](const char* name) { return [&ran, name](SystemInfo&) { ran.push_back(name); }; };
  steps.add(IdleSteps::Kind::EventBrowser, step("browser"));
  steps.add(IdleSteps::Kind::Batch, step("batch"));
  steps.add(IdleSteps::Kind::AdjustmentGallery, step("adjustments"));
  steps.add(IdleSteps::Kind::BackgroundGallery, step("backgrounds"));
  steps.add(IdleSteps::Kind::Batch, step("second batch"));
  SystemInfo si;

  steps.run(si);
  EXPECT_EQ(ran, (std::vector<std::string>{"backgrounds", "adjustments", "batch", "second batch"}));

  ran.clear();
  si.bEventModeShowing = true;
  steps.run(si);
  EXPECT_EQ(ran, (std::vector<std::string>{"backgrounds", "adjustments", "batch", "second batch", "browser"}));
}

}  // namespace
}  // namespace plovik
