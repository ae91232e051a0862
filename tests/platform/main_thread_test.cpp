#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "platform/MainThread.h"
#include "support/PumpEvents.h"

namespace plovik {
namespace {

using test::pumpUntil;

TEST(MainThread, PostsFromAnotherThreadArriveOnTheMainThreadInOrder) {
  std::vector<int> seen;
  std::atomic<bool> allOnMain{true};
  std::thread sender([&] {
    for (int i = 0; i < 200; ++i)
      postToMain([&, i] {
        if (!isMainThread()) allOnMain = false;
        seen.push_back(i);
      });
  });
  sender.join();
  ASSERT_TRUE(pumpUntil([&] { return seen.size() == 200; }));
  EXPECT_TRUE(allOnMain);
  for (int i = 0; i < 200; ++i) EXPECT_EQ(seen[i], i);
}

TEST(MainThread, OnTheMainThreadBothRunAtOnce) {
  int runs = 0;
  postToMain([&] { ++runs; });
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(postToMainAndWait([&] { ++runs; }));
  EXPECT_EQ(runs, 2);
}

TEST(MainThread, WaitReturnsAfterTheBlockRanOnTheMainThread) {
  std::atomic<bool> ran{false}, returned{false}, ranOnMain{false};
  std::thread worker([&] {
    returned = postToMainAndWait([&] {
      ranOnMain = isMainThread();
      ran = true;
    });
  });
  ASSERT_TRUE(pumpUntil([&] { return returned.load(); }));
  worker.join();
  EXPECT_TRUE(ran);
  EXPECT_TRUE(ranOnMain);
}

TEST(MainThread, BlocksQueuedBehindANestedLoopRunInsideIt) {
  // The first block opens a nested loop, as a dialog does; the second, already queued behind it, must
  // run inside that loop and ends it. The watchdog only keeps a failure from hanging the test.
  bool nestedRan = false, watchdogFired = false;
  QEventLoop* nested = nullptr;
  std::thread sender([&] {
    postToMain([&] {
      QEventLoop loop;
      nested = &loop;
      QTimer::singleShot(30000, &loop, [&] {
        watchdogFired = true;
        loop.quit();
      });
      loop.exec();
      nested = nullptr;
    });
    postToMain([&] {
      nestedRan = nested != nullptr;
      if (nested != nullptr) nested->quit();
    });
  });
  sender.join();
  ASSERT_TRUE(pumpUntil([&] { return nestedRan || watchdogFired; }));
  EXPECT_TRUE(nestedRan);
  EXPECT_FALSE(watchdogFired);
}

TEST(MainThread, BlocksPostedThroughAGuardRunOnlyWhileItsOwnerLives) {
  struct Owner {
    int& runs;
    PostGuard guard;
  };
  int keptRuns = 0, goneRuns = 0;
  std::unique_ptr<Owner> kept(new Owner{keptRuns, {}});
  std::unique_ptr<Owner> gone(new Owner{goneRuns, {}});
  std::thread sender([&] {
    for (Owner* owner : {kept.get(), gone.get()})
      for (int i = 0; i < 3; ++i) owner->guard.post([&runs = owner->runs] { ++runs; });
  });
  sender.join();
  // The blocks are queued; one owner goes before the main thread reaches them.
  gone.reset();
  ASSERT_TRUE(pumpUntil([&] { return keptRuns == 3; }));
  // A post through a closed guard is dropped as well.
  kept->guard.close();
  std::thread late([&] { kept->guard.post([&] { ++keptRuns; }); });
  late.join();
  QCoreApplication::processEvents();
  EXPECT_EQ(keptRuns, 3);
  EXPECT_EQ(goneRuns, 0);
}

TEST(MainThread, AWaitingThreadGivesUpWhenTheApplicationQuits) {
  // The main thread does not process events here, as after the event loop has ended.
  std::atomic<bool> returned{false};
  bool result = true;
  std::thread worker([&] {
    result = postToMainAndWait([] {});
    returned = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(returned);
  setQuitting();
  worker.join();
  EXPECT_FALSE(result);
}

}  // namespace
}  // namespace plovik
