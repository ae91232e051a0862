/*
 * Checks that editing is recorded as a list of typed items and that replaying the list brings back
 * the same editor state and picture. Actions append items to the system info's buffer; entering
 * the editor turns what was recorded so far into the replay copy and starts a new recording. A
 * replay first restores the state saved with the copy's first item, then plays the items on a
 * timer and records them again. Tests that compare painted pixels put the rendered buffers back
 * before entering again, so that the replay starts from the same picture as the live run.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QColorDialog>
#include <QImage>
#include <QSlider>
#include <algorithm>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "ui/editor/EditorWindowFixture.h"
#include "model/PixelBuffer.h"
#include "support/PumpEvents.h"
#include "ui/panels/ColorPanel.h"
#include "ui/view/ViewGeometry.h"
#include "ui/editor/ColorWell.h"

namespace plovik::test {
namespace {

using Items = std::vector<ReplayItem>;

// The editor starts closed and each test calls enter() itself, because items recorded before and
// after that call end up in different lists.
class EditReplayTest : public EditorWindowTest {
 protected:
  // The mouse at Qt position at, as the view records it: view points from the bottom-left.
  QPoint recordedPoint(QPoint at) {
    // Qt counts y from the top and the recording from the bottom, so y flips against the view's
    // current height; the casts then drop any fraction.
    const QPointF up = toBottomLeft(QPointF(at), view().height());
    return QPoint(static_cast<int>(up.x()), static_cast<int>(up.y()));
  }
  // What an action appended to the recording.
  Items itemsOf(const std::function<void()>& action) {
    // Remembers the count and copies only what lies beyond it afterwards. An action that records
    // nothing gives an empty list.
    const int before = si->iReplayBufferCount;
    action();
    return {si->pReplayBuffer.begin() + before, si->pReplayBuffer.begin() + si->iReplayBufferCount};
  }
  QSlider* slider(const char* name) { return outlet<QSlider>(name); }
  static std::vector<std::uint8_t> bytesOf(const PixelBuffer& buffer) {
    // Takes the full stride of each row, padding included, so a test can copy the result straight
    // back to data().
    return {buffer.data(), buffer.data() + buffer.stride() * static_cast<std::size_t>(buffer.height())};
  }
  void replayToTheEnd() {
    view().startReplayTimer();
    // The timer fires only while events are pumped. A failed assertion leaves this helper alone,
    // and the calling test goes on.
    ASSERT_TRUE(pumpUntil([&] { return !view().isReplaying(); }));
  }
};

TEST_F(EditReplayTest, EachActionRecordsItsItemsWithTheirValues) {
  // With one colour everywhere, the first pick reads 200, 100, 50 wherever it lands.
  fillPixels(*si->pCombinedBitmapInfo->pBitmapData, {200, 100, 50, 255});
  enter();
  const QPoint at(6, 7), to(12, 9);
  const QPoint down = recordedPoint(at), dragged = recordedPoint(to);
  // The expected items come from a function because they depend on slider values; the loop runs
  // the action first and asks for them afterwards.
  struct Case {
    std::string name;
    std::function<void()> action;
    std::function<Items()> expected;
  };
  const auto sliders = [this](int radius) {
    // Moving the radius slider records all four sliders in one item, so the other three values are
    // read back from their controls.
    return Items{{20, {slider("editSliderGen")->value(), radius, slider("editSliderHard")->value(),
                       slider("editSliderTrans")->value()}}};
  };
  // The cases build on each other and must keep this order. The key's item carries the point where
  // the stroke's drag ended, and the second checkbox case gives types 50 and 41 instead of 40
  // because the selection brush is active by then.
  const std::vector<Case> cases = {
      {"brush button", [&] { click("bPAINT_BUTTON"); }, [] { return Items{{10, {'p', 0, 0, 0}}}; }},
      {"radius slider", [&] { slider("editSliderRadius")->setValue(40); }, [&] { return sliders(40); }},
      {"checkbox", [&] { click("genEditCheckbox"); }, [] { return Items{{40, {1, 0, 0, 0}}}; }},
      {"eye-dropper pick",
       [&] {
         click("genEditEyeDropper");
         clickView(at);
       },
       // The release ends a stroke like any other.
       [] { return Items{{31, {200, 100, 50, 0}}, {2, {}}}; }},
      {"stroke",
       [&] {
         QTest::mousePress(&view(), Qt::LeftButton, {}, at);
         QTest::mouseMove(&view(), to);
         QTest::mouseRelease(&view(), Qt::LeftButton, {}, to);
       },
       [&] { return Items{{1, {down.x(), down.y(), 0, 0}}, {3, {dragged.x(), dragged.y(), 0, 0}}, {2, {}}}; }},
      {"key", [&] { QTest::keyClick(&view(), 'q'); },
       [&] { return Items{{100, {dragged.x(), dragged.y(), 'q', 0}}}; }},
      {"zoom home", [&] { click("zoomHomeButton"); }, [] { return Items{{203, {}}}; }},
      {"magnify", [&] { click("zoomMagnifyButton"); }, [] { return Items{{202, {}}}; }},
      {"undo", [&] { mainWindow.undo(); }, [] { return Items{{201, {}}}; }},
      {"redo", [&] { mainWindow.redo(); }, [] { return Items{{200, {}}}; }},
      {"selection brush", [&] { click("bSELECT_BUTTON"); }, [] { return Items{{10, {'8', 0, 0, 0}}}; }},
      {"selection radio",
       [&] { click("radioCombineSelect"); },
       [&] {
         // Type 50 holds the general slider's value twice, then the mode, then the invert flag:
         // the radio button gives 2, 0 and the invert checkbox 2, 1.
         const int v = slider("editSliderGen")->value();
         return Items{{50, {v, v, 2, 0}}};
       }},
      {"selection pick",
       [&] {
         click("genEditEyeDropper");
         clickView(at);
       },
       [] { return Items{{32, {200, 100, 50, 0}}, {2, {}}}; }},
      {"invert checkbox",
       [&] { click("genEditCheckbox"); },
       [&] {
         const int v = slider("editSliderGen")->value();
         return Items{{50, {v, v, 2, 1}}, {41, {1, 0, 0, 0}}};
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Items items = itemsOf(c.action);
    EXPECT_EQ(items, c.expected());
  }
}

TEST_F(EditReplayTest, WindowButtonsRecordOnlyWhileTheEditorIsOpenAndThePanelAlways) {
  for (const char* button : {"zoomHomeButton", "zoomMagnifyButton"}) {
    SCOPED_TRACE(button);
    EXPECT_EQ(itemsOf([&] { click(button); }), Items{});
  }
  EXPECT_EQ(itemsOf([&] { mainWindow.undo(); }), Items{});
  EXPECT_EQ(itemsOf([&] { mainWindow.redo(); }), Items{});
  EXPECT_EQ(itemsOf([&] { clickView({5, 5}); }), Items{});
  // Brush choices made while closed are recorded because the next enter() takes them into the
  // replay copy.
  EXPECT_EQ(itemsOf([&] { click("bBLUR_BUTTON"); }), (Items{{10, {'4', 0, 0, 0}}}));
  EXPECT_EQ(itemsOf([&] { QTest::keyClick(&view(), 'z'); }).size(), 1u);
}

TEST_F(EditReplayTest, AnArmedEyeDropperRecordsThePickButNoMouseDown) {
  enter();
  click("bPAINT_BUTTON");
  click("genEditEyeDropper");
  // The armed eye-dropper turns the press into a pick, type 31, so no type 1 appears, while the
  // release still adds its type 2.
  const Items items = itemsOf([&] { clickView({6, 7}); });
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].iType, 31);
  EXPECT_EQ(items[1].iType, 2);
}

TEST_F(EditReplayTest, TheFirstItemTakesTheStartStateAndItemsPastTheCapAreDropped) {
  editor().oBrushInfo[5].dRadius = 0.6;
  editor().iActiveButton = 5;
  // The buffer is empty here, so this call also saves the brushes and the active slot. The second
  // call finds an item already there and leaves the saved 0.6 and slot 5 alone.
  editor().AddReplayItem(7, 1, 2, 3, 4);
  editor().oBrushInfo[5].dRadius = 0.1;
  editor().iActiveButton = 6;
  editor().AddReplayItem(7, 5, 6, 7, 8);
  EXPECT_EQ(editor().oBrushInfoReplaySaveSettings[5].dRadius, 0.6);
  EXPECT_EQ(editor().iReplayiActiveButton, 5);

  // Each filler item carries its own index, so the last one shows that neither refused call
  // replaced it.
  for (int i = si->iReplayBufferCount; i < kReplayBufferItems; ++i) editor().AddReplayItem(9, i, 0, 0, 0);
  ASSERT_EQ(si->iReplayBufferCount, kReplayBufferItems);
  EXPECT_FALSE(si->AddReplayItem(10, 1, 1, 1, 1));
  editor().AddReplayItem(10, 1, 1, 1, 1);
  EXPECT_EQ(si->iReplayBufferCount, kReplayBufferItems);
  EXPECT_EQ(si->pReplayBuffer[kReplayBufferItems - 1], (ReplayItem{9, {kReplayBufferItems - 1, 0, 0, 0}}));
}

TEST_F(EditReplayTest, TheWellRecordsOnlyAColourOtherThanTheActiveBrushs) {
  click("bPAINT_BUTTON");
  auto* well = outlet<ColorWell>("genEditColor");
  // The panel's refresh puts the brush's own colour into the well.
  EXPECT_EQ(itemsOf([&] { panel->UpdateEditorUI(); }), Items{});
  // This is the paint brush's own colour. Skipping equal colours keeps a mere refresh from adding
  // items to the recording.
  EXPECT_EQ(itemsOf([&] { well->setColor(QColor(40, 40, 150)); }), Items{});
  EXPECT_EQ(itemsOf([&] { well->setColor(QColor(10, 200, 30)); }), (Items{{30, {10, 200, 30, 0}}}));

  // Through the shared colour panel, which the well brought forward.
  click("genEditColor");
  QColorDialog& colours = colorPanel();
  EXPECT_EQ(itemsOf([&] { colours.setCurrentColor(QColor(1, 2, 3)); }), (Items{{30, {1, 2, 3, 0}}}));

  // Another colour button takes the shared panel over: its colours are not the well's.
  QObject label;
  showColorPanel("Label Color", Qt::white, &label, [](const QColor&) {});
  EXPECT_EQ(itemsOf([&] { colours.setCurrentColor(QColor(90, 80, 70)); }), Items{});
  colours.hide();
}

TEST_F(EditReplayTest, ReplayRestoresTheStartStateAndRunsEveryItemOnceMore) {
  // Recorded before entering: the replay copy.
  editor().oBrushInfo[13].dRadius = 0.3;
  // The first item is recorded here, so the radius of 0.3 written just before belongs to the saved
  // start state.
  click("bBLUR_BUTTON");
  slider("editSliderRadius")->setValue(55);
  slider("editSliderGen")->setValue(70);
  click("bPAINT_BUTTON");
  click("genEditCheckbox");
  outlet<ColorWell>("genEditColor")->setColor(QColor(9, 8, 7));
  const Items live = recorded();
  ASSERT_EQ(live.size(), 6u);
  enter();
  // These are copies, not references: slot 13 is changed below, and the replay has to bring it
  // back to radius 0.55 and slider 0.7.
  const GUI_BrushInfo blur = editor().oBrushInfo[13], paint = editor().oBrushInfo[2];

  // Changes after entering start the new recording; the replay goes back to the copy's start state.
  click("bERASE_BUTTON");
  slider("editSliderRadius")->setValue(90);
  editor().oBrushInfo[13].dRadius = 0.9;
  const int before = si->iReplayBufferCount;
  replayToTheEnd();

  // A replay records what it plays, so the count grows by the copy's 6 items and they equal the
  // live ones.
  EXPECT_EQ(si->iReplayBufferCount - before, 6);
  EXPECT_EQ(Items(si->pReplayBuffer.begin() + before, si->pReplayBuffer.begin() + si->iReplayBufferCount), live);
  EXPECT_EQ(editor().iActiveButton, 2);
  EXPECT_TRUE(outlet<QAbstractButton>("bPAINT_BUTTON")->isChecked());
  EXPECT_EQ(editor().oBrushInfo[13].dRadius, blur.dRadius);
  EXPECT_EQ(editor().oBrushInfo[13].dBrushSlider, blur.dBrushSlider);
  EXPECT_EQ(editor().oBrushInfo[2].bCheckBoxValue, paint.bCheckBoxValue);
  EXPECT_TRUE(outlet<QCheckBox>("genEditCheckbox")->isChecked());
  EXPECT_EQ(editor().activeBrush().red, 9);
  EXPECT_EQ(panel->wellColor(), QColor(9, 8, 7));
}

TEST_F(EditReplayTest, AReplayedStrokePaintsTheLiveStrokesBytesWithItsOwnSettings) {
  PixelBuffer& combined = *si->pCombinedBitmapInfo->pBitmapData;
  PixelBuffer& background = *si->pBackgroundBitmapInfo->pBitmapData;
  fillPixels(combined, {120, 160, 90, 255});
  fillPixels(*si->pForegroundBitmapInfo->pBitmapData, {120, 160, 90, 255});
  const std::vector<std::uint8_t> rendered = bytesOf(combined), renderedMatte = bytesOf(background);
  click("bPAINT_BUTTON");
  slider("editSliderHard")->setValue(80);
  enter();
  const Items stroke = itemsOf([&] {
    QTest::mousePress(&view(), Qt::LeftButton, {}, QPoint(200, 250));
    for (const QPoint to : {QPoint(260, 270), QPoint(330, 300), QPoint(400, 320)}) QTest::mouseMove(&view(), to);
    QTest::mouseRelease(&view(), Qt::LeftButton, {}, QPoint(400, 320));
  });
  // One press, three moves and one release.
  ASSERT_EQ(stroke.size(), 5u);
  const std::vector<std::uint8_t> painted = bytesOf(combined), paintedMatte = bytesOf(background);
  ASSERT_NE(painted, rendered);
  leave();

  // The pass after leaving replaces the composite; the brush is changed before entering again.
  std::copy(rendered.begin(), rendered.end(), combined.data());
  std::copy(renderedMatte.begin(), renderedMatte.end(), background.data());
  slider("editSliderRadius")->setValue(5);
  slider("editSliderHard")->setValue(10);
  enter();
  const int before = si->iReplayBufferCount;
  replayToTheEnd();
  // Five stroke items plus the two slider changes made after leaving. Hardness 80 was set before
  // the first opening, so it is not among them but in the saved start state. The stroke therefore
  // paints at 80, and only then do the sliders go to 0.05 and 0.1.
  EXPECT_EQ(si->iReplayBufferCount - before, 7);
  EXPECT_EQ(bytesOf(combined), painted);
  EXPECT_EQ(bytesOf(background), paintedMatte);
  // The items after the stroke act too.
  EXPECT_EQ(editor().activeBrush().dRadius, 0.05);
  EXPECT_EQ(editor().activeBrush().dHardness, 0.1);
}

// Strokes painted before, between and after colour-range selections come back byte for byte, whatever
// selection, picked colour and eye-dropper the editor holds when the replay starts.
TEST_F(EditReplayTest, AReplayPaintsEveryStrokeAgainWhateverSelectionCameBefore) {
  PixelBuffer& combined = *si->pCombinedBitmapInfo->pBitmapData;
  PixelBuffer& background = *si->pBackgroundBitmapInfo->pBitmapData;
  // A dark green shirt on the left, a blue background on the right.
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      std::uint8_t* p = combined.row(y) + 4 * x;
      const bool shirt = x < kWidth / 2;
      p[0] = shirt ? 30 : 90, p[1] = shirt ? 120 : 140, p[2] = shirt ? 60 : 220, p[3] = 255;
      background.row(y)[4 * x + 3] = 255;
    }
  const std::vector<std::uint8_t> rendered = bytesOf(combined), renderedMatte = bytesOf(background);
  const auto stroke = [&](QPoint from, QPoint to) {
    QTest::mousePress(&view(), Qt::LeftButton, {}, overPixel(from.x(), from.y()));
    QTest::mouseMove(&view(), overPixel(to.x(), to.y()));
    QTest::mouseRelease(&view(), Qt::LeftButton, {}, overPixel(to.x(), to.y()));
  };
  const auto pickAt = [&](int x, int y) {
    click("bSELECT_BUTTON");
    click("genEditEyeDropper");
    clickView(overPixel(x, y));
  };

  enter();
  click("bPAINT_BUTTON");
  slider("editSliderRadius")->setValue(3);
  slider("editSliderHard")->setValue(100);
  stroke({4, 3}, {6, 3});  // on the shirt, with no selection
  click("bSELECT_BUTTON");
  click("radioCombineSelect");  // by the colour picked so far, black, which protects nothing here
  click("bPAINT_BUTTON");
  stroke({12, 9}, {14, 9});
  pickAt(8, 22);  // the shirt is protected from here on
  click("bPAINT_BUTTON");
  slider("editSliderRadius")->setValue(100);
  stroke({20, 15}, {21, 15});
  // The live bytes include the checker on the protected shirt, so the replay has to end with the
  // same selection as well as the same paint.
  const std::vector<std::uint8_t> live = bytesOf(combined), liveMatte = bytesOf(background);
  ASSERT_NE(live, rendered);
  leave();

  // The pass after leaving replaces the composite. Entering again protects nothing; then the shirt is
  // protected before the replay, and the eye-dropper is left armed.
  std::copy(rendered.begin(), rendered.end(), combined.data());
  std::copy(renderedMatte.begin(), renderedMatte.end(), background.data());
  enter();
  EXPECT_FALSE(editor().bSelected);
  EXPECT_EQ(editor().iSelectionMode, 4);
  EXPECT_TRUE(outlet<QAbstractButton>("radioNoSelect")->isChecked());
  EXPECT_EQ(bytesOf(combined), rendered);
  click("bSELECT_BUTTON");
  click("radioCombineSelect");
  pickAt(8, 22);
  ASSERT_TRUE(editor().bSelected);
  // Either leftover would spoil the replay: the first stroke lies on the shirt, which is protected
  // now, and an armed eye-dropper would take its press as a pick.
  click("genEditEyeDropper");
  replayToTheEnd();
  EXPECT_EQ(bytesOf(combined), live);
  EXPECT_EQ(bytesOf(background), liveMatte);
}

// The copy brush's anchor set in an earlier opening is part of what a recording starts from.
TEST_F(EditReplayTest, AReplayCopiesFromTheAnchorItsRecordingStartedWith) {
  PixelBuffer& combined = *si->pCombinedBitmapInfo->pBitmapData;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      std::uint8_t* p = combined.row(y) + 4 * x;
      // Red follows x and green follows y, so a copy from the wrong place shows in the bytes: (5,
      // 5) holds 30 and 40, (20, 10) holds 120 and 80. The products fit a byte up to x = 42 and y
      // = 31.
      p[0] = std::uint8_t(6 * x), p[1] = std::uint8_t(8 * y), p[2] = 90, p[3] = 255;
    }
  const std::vector<std::uint8_t> rendered = bytesOf(combined);
  const auto anchorAt = [&](int x, int y) {
    // The key uses the last mouse position as its point, so the move has to come first.
    QTest::mouseMove(&view(), overPixel(x, y));
    QTest::keyClick(&view(), 'a');
  };

  enter();
  anchorAt(5, 5);
  leave();
  // Entering again moves the anchor key out of the current recording. The one under test starts
  // after this and knows the anchor only from its start state.
  enter();
  click("bCOPY_BUTTON");
  slider("editSliderRadius")->setValue(2);
  clickView(overPixel(30, 20));
  const std::vector<std::uint8_t> live = bytesOf(combined);
  ASSERT_NE(live, rendered);
  leave();

  std::copy(rendered.begin(), rendered.end(), combined.data());
  enter();
  // With the anchor moved, a replay that kept the editor's current one would copy from the wrong
  // pixels.
  anchorAt(20, 10);
  replayToTheEnd();
  EXPECT_EQ(bytesOf(combined), live);
}

TEST_F(EditReplayTest, AHundredItemsEndOnTheThirdTick) {
  enter();
  // Filled after enter(), which replaces the copy. The ticks are called by hand and no events are
  // pumped, so the real timer can't add items in between.
  si->iReplayBufferSavedCount = 100;
  for (int i = 0; i < 100; ++i) si->pReplaySavedBuffer[static_cast<std::size_t>(i)] = {7, {i, 0, 0, 0}};
  view().startReplayTimer();
  const int before = si->iReplayBufferCount;
  // A tick plays up to 40 items: 40, 80, then the last 20. The tick that reaches the end also
  // stops the replay.
  for (const int played : {40, 80}) {
    view().OnReplayTimer();
    EXPECT_EQ(si->iReplayBufferCount - before, played);
    EXPECT_TRUE(view().isReplaying());
  }
  view().OnReplayTimer();
  EXPECT_EQ(si->iReplayBufferCount - before, 100);
  EXPECT_FALSE(view().isReplaying());
  EXPECT_EQ(si->pReplayBuffer[static_cast<std::size_t>(before + 99)], (ReplayItem{7, {99, 0, 0, 0}}));
}

TEST_F(EditReplayTest, AReplayNeedsTheOpenEditorAndLeavingStopsIt) {
  si->iReplayBufferSavedCount = 100;
  click("buttonReplay");
  EXPECT_FALSE(view().isReplaying());
  EXPECT_EQ(si->iReplayBufferCount, 0);

  enter();
  // Set again because enter() has just replaced the copy with the empty recording.
  si->iReplayBufferSavedCount = 100;
  click("buttonReplay");
  ASSERT_TRUE(view().isReplaying());
  // Two ticks of 40 make the 80 expected below, 20 short of the end, so it is leaving that stops
  // the replay.
  view().OnReplayTimer();
  // A second request while it runs is ignored: the replay goes on from where it was.
  click("buttonReplay");
  view().OnReplayTimer();
  EXPECT_EQ(si->iReplayBufferCount, 80);
  leave();
  EXPECT_FALSE(view().isReplaying());
  EXPECT_EQ(si->iReplayBufferCount, 80);
}

TEST_F(EditReplayTest, AnEmptyCopyEndsTheReplayAtTheFirstTick) {
  enter();
  // An empty copy still starts a replay; the end is noticed only at the first tick.
  view().startReplayTimer();
  ASSERT_TRUE(view().isReplaying());
  view().OnReplayTimer();
  EXPECT_FALSE(view().isReplaying());
  EXPECT_EQ(si->iReplayBufferCount, 0);
}

TEST_F(EditReplayTest, ShowAlphaDrawsTheMatteInPlaceOfTheComposite) {
  fillPixels(*si->pCombinedBitmapInfo->pBitmapData, {200, 30, 30, 255});
  fillPixels(*si->pBackgroundBitmapInfo->pBitmapData, {0, 0, 0, 100});
  enter();
  view().resize(kWidth, kHeight);
  // Composite and matte are each of one colour, so the centre pixel is enough to tell which of
  // them is drawn.
  const auto centre = [&] { return view().grab().toImage().pixelColor(kWidth / 2, kHeight / 2); };
  EXPECT_EQ(centre(), QColor(200, 30, 30));
  click("bShowAlphaImage");
  EXPECT_TRUE(si->bShowAlpha);
  const QColor matte = centre();
  EXPECT_EQ(matte.red(), matte.green());
  // The matte is drawn inverted: an alpha of 100 shows as grey 155, with 1 allowed for rounding.
  EXPECT_NEAR(matte.red(), 255 - 100, 1);
  click("bShowAlphaImage");
  EXPECT_FALSE(si->bShowAlpha);
  EXPECT_EQ(centre(), QColor(200, 30, 30));
}

}  // namespace
}  // namespace plovik::test
