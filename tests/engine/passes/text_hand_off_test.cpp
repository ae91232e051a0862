/*
 * Drives handOffTextLabel with a host that answers, with no host and with a host that stays
 * silent. The host marks a label as done by clearing bWaitForTextupdate in the composition; the
 * call reports whether that happened, and in each case the flag must be down once it returns.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

#include "engine/passes/TextHandOff.h"
#include "engine/WorkerHarness.h"

namespace plovik::test {
namespace {

// Lays the label out on a thread of its own, as the main thread would, then clears the flag.
class LayingOutHost : public RecordingHost {
 public:
  using RecordingHost::RecordingHost;
  // Destroying a joinable std::thread ends the program, so the thread is joined before the member
  // goes.
  ~LayingOutHost() override {
    if (mainThread.joinable()) mainThread.join();
  }
  void layOutTextLabel(SystemInfo& composition, std::shared_ptr<FontObject> label) override {
    mainThread = std::thread([&composition, label] {
      // The text is written before the flag is cleared, so whoever sees the flag down finds the
      // label complete.
      label->sText = "laid out";
      composition.bWaitForTextupdate = false;
    });
  }
  std::thread mainThread;
};

TEST(TextHandOff, WaitsForTheLayout) {
  EventLog log;
  LayingOutHost host(log);
  auto si = std::make_unique<SystemInfo>();
  PassContext context{*si, &host};
  auto label = std::make_shared<FontObject>();

  EXPECT_TRUE(handOffTextLabel(context, label));
  EXPECT_EQ(label->sText, "laid out");
  EXPECT_FALSE(si->bWaitForTextupdate.load());
}

TEST(TextHandOff, WithoutWindowsTheLabelIsSkipped) {
  auto si = std::make_unique<SystemInfo>();
  PassContext context{*si};
  EXPECT_FALSE(handOffTextLabel(context, std::make_shared<FontObject>()));
  EXPECT_FALSE(si->bWaitForTextupdate.load());
}

TEST(TextHandOff, AStopRequestEndsTheWait) {
  EventLog log;
  RecordingHost host(log);  // never answers
  auto si = std::make_unique<SystemInfo>();
  std::atomic<bool> stop{false};
  PassContext context{*si, &host, &stop};
  std::thread stopper([&] {
    // A stop raised before the host was asked would leave the wait itself untested.
    log.waitFor([](const Events& events) { return count(events, "text") == 1; });
    stop = true;
  });

  EXPECT_FALSE(handOffTextLabel(context, std::make_shared<FontObject>()));
  stopper.join();
  EXPECT_FALSE(si->bWaitForTextupdate.load());
}

}  // namespace
}  // namespace plovik::test
