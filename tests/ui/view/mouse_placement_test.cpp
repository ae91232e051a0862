/*
 * Drives the main view with mouse events and checks what each mouse mode places: modes 1 and 2
 * move and scale the foreground, 3 and 4 the background, 5 and 6 the selected label. A press has
 * to come first, since the drag is measured from it and, in a label mode, it selects the label.
 * The drag then changes the composition and requests a pass, and the release marks a layer for
 * rescaling. Further cases cover overlapping labels, the ticks after which the label frame hides,
 * and the question asked before a label is deleted.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "model/looks/FontObjectList.h"
#include "platform/Alerts.h"
#include "ui/view/ViewFixture.h"

namespace plovik::test {
namespace {

struct DragCase {
  const char* name;
  int mode;
  double toX, toY;  // the drag goes from (150, 150)
  // May be null. It runs after both scales are set to 1, so that a case can put another starting
  // value in their place.
  std::function<void(SystemInfo&)> prepare;
  std::function<void(SystemInfo&, const PLVView&)> check;
};

class DragStep : public ViewFixture, public ::testing::WithParamInterface<DragCase> {};

TEST_P(DragStep, ChangesWhatTheModeSays) {
  const DragCase& c = GetParam();
  addLabel(1, 1);  // frame 100..200 both ways, under the press
  si->pForegroundBitmapInfo->fScale = si->pBackgroundBitmapInfo->fScale = 1;
  if (c.prepare) c.prepare(*si);
  setMode(c.mode);
  press(150, 150);
  EXPECT_TRUE(input.bMouseDown.load());
  // Counted after the press, so that the difference holds the drag's request alone.
  const int before = requests();

  view.mouseDrageReplay(c.toX, c.toY);
  c.check(*si, view);
  EXPECT_EQ(requests(), before + 1);

  // A drag may have set these flags already, as the move cases check; cleared here, they show what
  // the release itself sets.
  si->pForegroundBitmapInfo->bScaleChange = si->pBackgroundBitmapInfo->bScaleChange = false;
  release(static_cast<int>(c.toX), static_cast<int>(c.toY));
  EXPECT_FALSE(input.bMouseDown.load());
  // Labels are drawn with the background: their release rescales it.
  const bool foreground = c.mode <= 2;
  EXPECT_EQ(si->pForegroundBitmapInfo->bScaleChange.load(), foreground);
  EXPECT_EQ(si->pBackgroundBitmapInfo->bScaleChange.load(), !foreground);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, DragStep,
    ::testing::Values(DragCase{"MoveForeground", 1, 160.7, 129.8, nullptr,
                               [](SystemInfo& si, const PLVView&) {
                                 // The drag of 10.7 and -20.2 points loses its fraction toward
                                 // zero: rounding would give 11 across, rounding down -21 upward.
                                 EXPECT_EQ(si.pForegroundBitmapInfo->iOrgXoff, 10);
                                 EXPECT_EQ(si.pForegroundBitmapInfo->iOrgYoff, -20);
                                 EXPECT_TRUE(si.pForegroundBitmapInfo->bScaleChange.load());
                                 EXPECT_EQ(si.pBackgroundBitmapInfo->iOrgXoff, 0);
                               }},
                      DragCase{"ScaleForeground", 2, 150, 290, nullptr,
                               [](SystemInfo& si, const PLVView&) {
                                 EXPECT_DOUBLE_EQ(si.pForegroundBitmapInfo->fScale, 1.1);  // 140 / 1400 more
                                 EXPECT_DOUBLE_EQ(si.pBackgroundBitmapInfo->fScale, 1);
                               }},
                      DragCase{"MoveBackground", 3, 140, 175, nullptr,
                               [](SystemInfo& si, const PLVView&) {
                                 EXPECT_EQ(si.pBackgroundBitmapInfo->iOrgXoff, -10);
                                 EXPECT_EQ(si.pBackgroundBitmapInfo->iOrgYoff, 25);
                                 EXPECT_TRUE(si.pBackgroundBitmapInfo->bScaleChange.load());
                                 EXPECT_EQ(si.pForegroundBitmapInfo->iOrgXoff, 0);
                               }},
                      DragCase{"ScaleBackgroundStopsAtTheFloor", 4, 150, 10,
                               [](SystemInfo& si) { si.pBackgroundBitmapInfo->fScale = 0.05; },
                               [](SystemInfo& si, const PLVView&) {
                                 // At the foreground's rate of 140 / 1400, the 140 points down
                                 // would take 0.1 off 0.05 and leave a negative scale; the result
                                 // stops at 0.01 instead.
                                 EXPECT_DOUBLE_EQ(si.pBackgroundBitmapInfo->fScale, 0.01);
                               }},
                      DragCase{"MoveLabel", 5, 200, 170, nullptr,
                               [](SystemInfo& si, const PLVView& view) {
                                 // At 100 points an inch, the 50 and 20 points of the drag add 0.5
                                 // and 0.2 inch.
                                 EXPECT_DOUBLE_EQ(si.oFontObject[0]->xPos, 1.5);
                                 EXPECT_DOUBLE_EQ(si.oFontObject[0]->yPos, 1.2);
                                 // The frame holds edges, not sizes, so all four numbers shift
                                 // with the label.
                                 EXPECT_EQ(view.textFrame(), (LabelFrame{150, 120, 250, 220}));
                                 EXPECT_EQ(si.pForegroundBitmapInfo->iOrgXoff, 0);
                               }},
                      DragCase{"ScaleLabel", 6, 150, 185, nullptr,
                               [](SystemInfo& si, const PLVView& view) {
                                 // 4 x 35 / 700 more, on both axes; the frame follows.
                                 EXPECT_DOUBLE_EQ(si.oFontObject[0]->dGlobalScaleY, 1.2);
                                 EXPECT_DOUBLE_EQ(si.oFontObject[0]->dGlobalScaleX, 1.2);
                                 EXPECT_EQ(view.textFrame(), (LabelFrame{100, 100, 220, 220}));
                               }},
                      DragCase{"ScaleLabelStopsAtTheFloor", 6, 150, -600, nullptr,
                               [](SystemInfo& si, const PLVView&) {
                                 // 750 points down at 4 / 700 a point would take about 4.3 off the
                                 // scale of 1, far below zero.
                                 EXPECT_DOUBLE_EQ(si.oFontObject[0]->dGlobalScaleY, 0.01);
                                 EXPECT_DOUBLE_EQ(si.oFontObject[0]->dGlobalScaleX, 0.01);
                               }}),
    [](const ::testing::TestParamInfo<DragCase>& info) { return info.param.name; });

using Placement = ViewFixture;

TEST_F(Placement, LabelDragWithoutSelectionChangesNothingButRequestsAPass) {
  auto label = addLabel(1, 1);
  setMode(5);
  press(400, 600);  // no label here
  const int before = requests();
  view.mouseDrageReplay(450, 650);
  EXPECT_DOUBLE_EQ(label->xPos, 1);
  EXPECT_EQ(requests(), before + 1);
}

TEST_F(Placement, OverlappingLabelsSelectTheLowerIndex) {
  // The frames are 100..200 and 150..250 both ways, so that (170, 170) lies in both and (230, 230)
  // in the second alone.
  addLabel(1, 1);
  addLabel(1.5, 1.5);
  setMode(5);
  press(170, 170);  // inside both
  EXPECT_TRUE(view.showsTextCursor());
  EXPECT_EQ(view.selectedFontIndex(), 0);
  EXPECT_EQ(view.textFrame(), (LabelFrame{100, 100, 200, 200}));
  press(230, 230);  // only the second
  EXPECT_EQ(view.selectedFontIndex(), 1);
}

TEST_F(Placement, LabelFramesFollowTheViewsOwnSizeWhenMagnified) {
  addLabel(1, 1);
  setMode(5);
  // Twice the size means 200 points an inch, so the label at 1 inch spans 200..400. The press
  // below is in Qt's top-down coordinates and lies 300 points above the enlarged view's bottom.
  view.resize(2 * kViewWidth, 2 * kViewHeight);
  QTest::mousePress(&view, Qt::LeftButton, {}, QPoint(300, 2 * kViewHeight - 300));
  ASSERT_TRUE(view.showsTextCursor());
  EXPECT_EQ(view.textFrame(), (LabelFrame{200, 200, 400, 400}));
}

TEST_F(Placement, LabelsAreSelectedOnlyInALabelMode) {
  addLabel(1, 1);
  setMode(1);
  press(150, 150);
  EXPECT_FALSE(view.showsTextCursor());
}

TEST_F(Placement, EightTicksHideTheFrameAndRequestAPass) {
  addLabel(1, 1);
  setMode(5);
  press(150, 150);
  ASSERT_TRUE(view.textTimerRunning());
  const int before = requests();
  // Starting at 1, the loop stops one tick short of the limit; the tick after it hides the frame,
  // stops the timer and requests the pass. The handler is called directly, so no real time has to
  // go by.
  for (int tick = 1; tick < PLVView::kTextShowTicks; ++tick) view.OnTextSelectTimer();
  EXPECT_TRUE(view.showsTextCursor());
  EXPECT_EQ(requests(), before);
  view.OnTextSelectTimer();
  EXPECT_FALSE(view.showsTextCursor());
  EXPECT_FALSE(view.textTimerRunning());
  EXPECT_EQ(requests(), before + 1);
}

TEST_F(Placement, MovingALabelRestartsTheCountButScalingDoesNot) {
  addLabel(1, 1);
  setMode(5);
  press(150, 150);
  // One tick first, because without it a count that was not restarted would look the same as a
  // fresh one.
  view.OnTextSelectTimer();
  view.mouseDrageReplay(160, 160);
  EXPECT_EQ(view.textShowCount(), PLVView::kTextShowTicks);
  view.OnTextSelectTimer();
  setMode(6);
  view.mouseDrageReplay(160, 170);
  EXPECT_EQ(view.textShowCount(), PLVView::kTextShowTicks - 1);
}

// Stores the request and its callback and returns without an answer, so that a test can change the
// labels while the question is open. The answer is a button's index, here 0 for Yes and 1 for No.
class RecordingAlerts : public Alerts {
 public:
  void show(AlertRequest request, std::function<void(int)> onAnswer) override {
    requests.push_back(std::move(request));
    answer = std::move(onAnswer);
  }
  std::vector<AlertRequest> requests;
  std::function<void(int)> answer;
};

class DeleteQuestion : public ViewFixture {
 protected:
  void SetUp() override {
    ViewFixture::SetUp();
    setAlerts(&alerts_);
    // With frames of 100 points a side, the labels start at (100, 100), (100, 300) and (300, 500);
    // none overlap, so a press inside one picks exactly that one.
    first = addLabel(1, 1);
    second = addLabel(1, 3);
    third = addLabel(3, 5);
    setMode(5);
  }
  // The alerts object is a member of this fixture, so the pointer to it has to be withdrawn before
  // the fixture is destroyed.
  void TearDown() override { setAlerts(nullptr); }

  // Selects the second label and clicks its delete icon at the frame's origin corner.
  void askAboutSecond() {
    press(150, 350);
    ASSERT_EQ(view.selectedFontIndex(), 1);
    press(100, 300);
    ASSERT_EQ(alerts_.requests.size(), 1u);
    EXPECT_EQ(alerts_.requests[0].title, "Are you shure you want to delete the text?");
    EXPECT_EQ(alerts_.requests[0].buttons, (std::vector<std::string>{"Yes", "No"}));
  }

  RecordingAlerts alerts_;
  std::shared_ptr<FontObject> first, second, third;
};

TEST_F(DeleteQuestion, NoKeepsTheLabel) {
  askAboutSecond();
  alerts_.answer(1);
  EXPECT_EQ(si->iFontObjectCount, 3);
  EXPECT_EQ(si->oFontObject[1], second);
}

TEST_F(DeleteQuestion, YesDeletesTheLabelAskedAboutEvenAfterAnotherIsSelected) {
  askAboutSecond();
  // Moves the selection to the third label while the question is open; deleting the current
  // selection would now remove the wrong one.
  press(350, 550);
  ASSERT_EQ(view.selectedFontIndex(), 2);
  const int before = requests();
  alerts_.answer(0);
  EXPECT_EQ(si->iFontObjectCount, 2);
  EXPECT_EQ(si->oFontObject[0], first);
  EXPECT_EQ(si->oFontObject[1], third);
  // The third label has moved down one place, and the last place is emptied.
  EXPECT_EQ(si->oFontObject[2], nullptr);
  EXPECT_EQ(requests(), before + 1);
}

TEST_F(DeleteQuestion, YesAfterTheLabelIsGoneDeletesNothing) {
  askAboutSecond();
  // The label goes while the question is open, and the test drops its own pointer, which would
  // otherwise keep the object alive. The count has to stay at 2: a Yes must not fall on one of the
  // remaining labels.
  ASSERT_TRUE(deleteFontObject(*si, 1));
  second.reset();
  alerts_.answer(0);
  EXPECT_EQ(si->iFontObjectCount, 2);
}

}  // namespace
}  // namespace plovik::test
