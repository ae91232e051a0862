// Freeze and Clear clicked in the launched application while its own worker renders: what is frozen is
// one pass's pair, the last click holds, and no click is lost. Under ThreadSanitizer any value the
// windows and the worker both touch outside the settings rule is reported and ends the program.
#include <QDeadlineTimer>
#include <thread>

#include "LiveFreezeFixture.h"

namespace plovik::test {
namespace {

constexpr const char* kFrozenNotice = "Background Frozen";
constexpr const char* kWaitingNotice = "Background Freezes When This Pass Ends";

TEST_F(LiveFreezeTest, TheFrozenBackgroundIsTheCompositeLastShownAtBothResolutions) {
  // Each freeze takes the picture before it, frame and all, and switches the frame off; another frame
  // is put on for the next.
  const std::pair<const char*, QColor> frames[] = {{"radioButtonFrameOval", Qt::blue},
                                                   {"radioButtonFrameHeart", Qt::yellow},
                                                   {"radioButtonFrameJagged", Qt::white}};
  for (const auto& [shape, colour] : frames) {
    SCOPED_TRACE(shape);
    const Pair shown = shownPair();

    button("mainButtonFreeze")->click();
    settle();
    ASSERT_TRUE(si->bBackgroundFrozen);
    EXPECT_TRUE(backgroundPair().first == shown.first) << "the frozen preview is another picture";
    EXPECT_TRUE(backgroundPair().second == shown.second) << "the frozen full resolution is another picture";
    EXPECT_EQ(notice()->text(), kFrozenNotice);

    frameOn(shape, colour);
  }
}

// A frame colour chosen and Freeze clicked in the same turn of the event loop: what is frozen is the
// pass with the new colour, at both resolutions.
TEST_F(LiveFreezeTest, AChangeAndAFreezeInOneTurnFreezeOnePassOfTheChange) {
  for (int round = 0; round < 8; ++round) {
    SCOPED_TRACE(round);
    const QColor colour = QColor::fromHsv(45 * round, 220, 230);
    // One pass's pair with that frame colour.
    ASSERT_NO_FATAL_FAILURE(frameOn("radioButtonFrameSquare", colour));
    const Pair pair = shownPair();
    ASSERT_NO_FATAL_FAILURE(frameOn("radioButtonFrameSquare", QColor::fromHsv((45 * round + 180) % 360, 220, 90)));

    pro->colorChangedFrameColor(colour);
    button("mainButtonFreeze")->click();
    ASSERT_NO_FATAL_FAILURE(settle());
    ASSERT_TRUE(si->bBackgroundFrozen);
    EXPECT_TRUE(backgroundPair() == pair) << "the frozen pair is not the pass of the change";
    EXPECT_TRUE(pro->effectPanel(EffectPanel::Frame1)->findChild<QAbstractButton*>("radioButtonFrameNone")->isChecked())
        << "the frame panel shows the frame the freeze switched off";
    ASSERT_NO_FATAL_FAILURE(clearAndReload());
  }
}

// Freeze clicked with one colour, the colour changed once the freeze pass's first picture reaches the
// view: the frozen preview and full-resolution picture are the pair of one colour, never one of each.
TEST_F(LiveFreezeTest, AChangeWhenTheFreezePassPreviewArrivesFreezesOneMomentsPair) {
  for (int round = 0; round < 6; ++round) {
    SCOPED_TRACE(round);
    const QColor before = QColor::fromHsv(60 * round, 220, 230);
    const QColor after = QColor::fromHsv(60 * round + 30, 200, 80);
    ASSERT_NO_FATAL_FAILURE(frameOn("radioButtonFrameSquare", after));
    const Pair afterPair = shownPair();
    ASSERT_NO_FATAL_FAILURE(frameOn("radioButtonFrameSquare", before));
    const Pair beforePair = shownPair();
    ASSERT_FALSE(beforePair.first == afterPair.first || beforePair.second == afterPair.second);

    PLVView& view = *delegate->mainViewController->mainView();
    const PixelBufferPtr shown = view.frame().preview;
    button("mainButtonFreeze")->click();
    ASSERT_TRUE(pumpUntil([&] { return view.frame().preview != shown; }, kHangGuardMs));
    pro->colorChangedFrameColor(after);
    ASSERT_NO_FATAL_FAILURE(settle());

    ASSERT_TRUE(si->bBackgroundFrozen);
    const Pair frozen = backgroundPair();
    EXPECT_TRUE(frozen == beforePair || frozen == afterPair)
        << "preview of the first colour: " << (frozen.first == beforePair.first)
        << ", full resolution of the first colour: " << (frozen.second == beforePair.second);
    EXPECT_EQ(notice()->text(), kFrozenNotice);
    ASSERT_NO_FATAL_FAILURE(clearAndReload());
  }
}

// Clear clicked the moment the worker takes the freeze it serves, and in every other round Freeze once
// more after it: the background ends as the last click says, and the notice agrees.
TEST_F(LiveFreezeTest, AClearTheMomentTheWorkerTakesTheFreezeHoldsUntilTheNextClick) {
  for (int round = 0; round < 6; ++round) {
    SCOPED_TRACE(round);
    const bool freezeLast = round % 2 == 1;
    button("mainButtonFreeze")->click();
    // Spun without the event loop: the worker posts to it, it never waits for it here.
    const QDeadlineTimer hangGuard(kHangGuardMs);
    while (si->bFreezeRequested.load() && !hangGuard.hasExpired()) std::this_thread::yield();
    ASSERT_FALSE(si->bFreezeRequested.load()) << "the worker never took the freeze";
    button("mainButtonFreezeClear")->click();
    if (freezeLast) button("mainButtonFreeze")->click();
    ASSERT_NO_FATAL_FAILURE(settle());

    EXPECT_EQ(si->bBackgroundFrozen.load(), freezeLast);
    EXPECT_FALSE(si->bFreezeRequested.load());
    EXPECT_EQ(notice()->isHidden(), !freezeLast);
    if (freezeLast) EXPECT_EQ(notice()->text(), kFrozenNotice);
    ASSERT_NO_FATAL_FAILURE(clearAndReload());
    ASSERT_TRUE(notice()->isHidden());
  }
}

// Freeze clicked while a pass runs (its start has disabled the Save button, its end has not enabled it
// again): the click is taken, the notice says the freeze waits for the pass, and the pass that follows
// is frozen with the colour chosen.
TEST_F(LiveFreezeTest, AFreezeClickedDuringARunningPassIsServed) {
  QAbstractButton* save = button("mainButtonSave");
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    const QColor colour = QColor::fromHsv(120 * round, 220, 200);
    ASSERT_NO_FATAL_FAILURE(frameOn("radioButtonFrameSquare", colour));
    const Pair pair = shownPair();
    ASSERT_NO_FATAL_FAILURE(frameOn("radioButtonFrameSquare", Qt::black));

    pro->colorChangedFrameColor(colour);
    bool clicked = false;
    ASSERT_TRUE(pumpUntil([&] {
      if (!save->isEnabled()) {
        button("mainButtonFreeze")->click();
        clicked = true;
      } else if (si->iCurrentThreadCount.load() > si->iNewThreadCount.load()) {
        // The whole pass went by between two looks: the same settings once more.
        si->StartUpdate();
      }
      return clicked;
    }, kHangGuardMs));
    EXPECT_FALSE(notice()->isHidden());
    EXPECT_TRUE(notice()->text() == kWaitingNotice || si->bBackgroundFrozen.load()) << notice()->text().toStdString();
    ASSERT_NO_FATAL_FAILURE(settle());
    ASSERT_TRUE(si->bBackgroundFrozen) << "the click was lost";
    EXPECT_TRUE(backgroundPair() == pair);
    EXPECT_EQ(notice()->text(), kFrozenNotice);
    ASSERT_NO_FATAL_FAILURE(clearAndReload());
  }
}

}  // namespace
}  // namespace plovik::test
