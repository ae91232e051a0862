/*
 * Checks the control window in both directions: a refresh must show the composition without
 * changing it, and a click or slider move must write to it and request a pass. Tab tests compare
 * the order of peer calls as well as the pages shown, since the editor has to be left before
 * another tab appears. Tests with a second thread join it and then run the posted events, because
 * the window is updated on the thread that owns it.
 */
#include <QAction>
#include <QSlider>
#include <thread>

#include "ControlWindowFixture.h"
#include "ui/control/ControlWindowPassHooks.h"

namespace plovik::test {
namespace {

// A copy of the settings behind the main controls, taken and compared as a whole. A field added
// here also has to be added to of and applyTo, or the comparison no longer means what it says.
struct MainSettings {
  int iActiveBitmap;
  int iBlendEdges;
  bool bShowOrgImage, bAdvancedHairDetectionON, bAVPShadowRemoval, bOutputTransparency, bUseBlueLogic,
      bAdvancedBlending;
  int iSelecteImageSize;
  std::string sImageSizeName;

  static MainSettings of(const SystemInfo& si) {
    // The values are matched to the fields by position, so this order must follow the declarations
    // above.
    return {si.iActiveBitmap,     si.iBlendEdges,         si.bShowOrgImage, si.bAdvancedHairDetectionON,
            si.bAVPShadowRemoval, si.bOutputTransparency, si.bUseBlueLogic, si.bAdvancedBlending,
            si.iSelecteImageSize, si.sImageSizeName};
  }
  void applyTo(SystemInfo& si) const {
    si.iActiveBitmap = iActiveBitmap;
    si.iBlendEdges = iBlendEdges;
    si.bShowOrgImage = bShowOrgImage;
    si.bAdvancedHairDetectionON = bAdvancedHairDetectionON;
    si.bAVPShadowRemoval = bAVPShadowRemoval;
    si.bOutputTransparency = bOutputTransparency;
    si.bUseBlueLogic = bUseBlueLogic;
    si.bAdvancedBlending = bAdvancedBlending;
    si.iSelecteImageSize = iSelecteImageSize;
    si.sImageSizeName = sImageSizeName;
  }
  bool operator==(const MainSettings&) const = default;
};

TEST_F(ControlWindowTest, UpdateAllUIKeepsSettingsWithinTheControlsRanges) {
  // The first case below is taken from the composition itself, so it has to be reset before the
  // table is built.
  composition->ResetSystemInfo();
  const MainSettings cases[] = {
      MainSettings::of(*composition),
      {1, 7, true, true, true, true, true, true, 2, "8x10"},
      {0, 0, false, false, false, false, false, false, 1, "5x7"},
      {1, 10, true, false, true, false, true, false, 0, "4x6"},
  };
  for (const MainSettings& settings : cases) {
    SCOPED_TRACE(settings.iBlendEdges);
    settings.applyTo(*composition);
    const int before = requests();
    controller->updateMainUI();
    // Refreshing ran no handler: a handler would have requested a pass.
    EXPECT_EQ(requests(), before);
    // The full refresh may leave work posted. Running it before the comparison catches a late
    // handler that writes a control's value back.
    controller->UpdateAllUI();
    runPosted();
    EXPECT_EQ(MainSettings::of(*composition), settings);
    EXPECT_EQ(outlet<QSlider>("sliderBlendEdges")->value(), settings.iBlendEdges);
    EXPECT_EQ(outlet<QAbstractButton>("checkboxBlueLogic")->isChecked(), settings.bUseBlueLogic);
    EXPECT_EQ(outlet<QAbstractButton>("buttonHighQuility")->isChecked(), settings.bAdvancedBlending);
    // The two quality buttons show one setting, so exactly one of them is checked.
    EXPECT_EQ(outlet<QAbstractButton>("buttonHighSpeed")->isChecked(), !settings.bAdvancedBlending);
    EXPECT_EQ(outlet<QAbstractButton>("backgroundButtonColorPresets")->isChecked(),
              settings.iActiveBitmap == 1);
    EXPECT_EQ(outlet<QComboBox>("comboBoxImageSizes")->currentIndex(), settings.iSelecteImageSize);
  }
}

// A slider clamps what it shows, which would leave the composition disagreeing with the screen.
// The refresh therefore writes the clamped value back: -5 becomes the slider's minimum and 1000
// its maximum.
TEST_F(ControlWindowTest, BlendEdgesOutsideTheSliderIsBroughtIntoItsRange) {
  const struct {
    int stored, shown;
  } cases[] = {{-5, outlet<QSlider>("sliderBlendEdges")->minimum()},
               {1000, outlet<QSlider>("sliderBlendEdges")->maximum()}};
  for (const auto& c : cases) {
    composition->iBlendEdges = c.stored;
    controller->updateMainUI();
    EXPECT_EQ(composition->iBlendEdges, c.shown);
  }
}

// What one selector button must lead to: the page of the main tab view, the adjustment page, the
// event mode flag, and the peer calls in their exact order.
struct TabCase {
  const char* selector;
  int mainItem;
  int adjustmentItem;  // -1: not changed
  bool eventMode;
  std::vector<std::string> calls;
};

TEST_F(ControlWindowTest, MainTabSelectorLeavesTheEditorFirstThenShowsTheTab) {
  // The two remembered pages differ, so a tab that used the wrong one would be noticed.
  composition->iSelectedAdjustment = 4;
  composition->iSelectedEffect = 12;
  // The Edit selector stays disabled until its feature is available, and a disabled button ignores
  // click.
  controller->setFeatureAvailable(Feature::Editor, true);
  const TabCase cases[] = {
      {"mainSelectorButtonAdjust", 0, 4, false, {"exitEditor"}},
      {"mainSelectorButtonEffects", 0, 12, false, {"exitEditor"}},
      {"mainSelectorButtonEdit", 2, -1, false, {"exitEditor", "enterEditor", "updateEditorUI"}},
      {"mainSelectorButtonBatch", 3, -1, true, {"exitEditor", "batch"}},
      {"mainSelectorButtonLoad", 4, -1, false, {"exitEditor"}},
      {"mainSelectorButtonUtil", 5, -1, false, {"exitEditor"}},
  };
  for (const TabCase& expected : cases) {
    QAbstractButton* selector = outlet<QAbstractButton>(expected.selector);
    SCOPED_TRACE(expected.selector);
    // Page 9 is none of the expected pages, so a tab that should leave the adjustment view alone
    // must still show 9 afterwards.
    outlet<QStackedWidget>("AdjustmentTabView")->setCurrentIndex(9);
    // Set to true before each click, so that the tabs other than Batch have to clear it.
    composition->bEventModeShowing = true;
    // Leaving the editor resets this flag, so it is set again for each selector.
    peers.editorOpen = true;
    peers.calls.clear();
    selector->click();
    EXPECT_EQ(peers.calls, expected.calls);
    EXPECT_EQ(outlet<QStackedWidget>("mainTabView")->currentIndex(), expected.mainItem);
    EXPECT_EQ(outlet<QStackedWidget>("AdjustmentTabView")->currentIndex(),
              expected.adjustmentItem < 0 ? 9 : expected.adjustmentItem);
    EXPECT_EQ(composition->bEventModeShowing.load(), expected.eventMode);
    for (QAbstractButton* other : outlet<QButtonGroup>("mainSelectorGroup")->buttons()) {
      EXPECT_EQ(other->isChecked(), other == selector) << other->objectName().toStdString();
    }
  }
}

TEST_F(ControlWindowTest, EmptyKeyEquivalentActsAsTheAdjustTab) {
  // The tab is taken from the button's keyEquivalent property, so the Load button with an empty
  // one leads to main page 0 and the remembered adjustment page.
  outlet<QAbstractButton>("mainSelectorButtonLoad")->setProperty("keyEquivalent", QString());
  composition->iSelectedAdjustment = 2;
  outlet<QStackedWidget>("mainTabView")->setCurrentIndex(3);
  outlet<QAbstractButton>("mainSelectorButtonLoad")->click();
  EXPECT_EQ(outlet<QStackedWidget>("mainTabView")->currentIndex(), 0);
  EXPECT_EQ(outlet<QStackedWidget>("AdjustmentTabView")->currentIndex(), 2);
  // isVisibleTo tells whether the control would be visible if the window were, so the test does
  // not need to show the window.
  EXPECT_TRUE(outlet<QWidget>("fullAdjustSegmentedControl")->isVisibleTo(controller->window()));
  EXPECT_FALSE(outlet<QWidget>("proEffectsSegmentedControl")->isVisibleTo(controller->window()));
}

TEST_F(ControlWindowTest, SegmentsStoreAndShowTheirPage) {
  outlet<QAbstractButton>("fullAdjustSegmentedControlSegment3")->click();
  // Segment numbers are not page numbers: segment 3 stores page 4, and effects segment 0 stores
  // page 12.
  EXPECT_EQ(composition->iSelectedAdjustment, 4);
  EXPECT_EQ(outlet<QStackedWidget>("AdjustmentTabView")->currentWidget(),
            controller->pages().pageForItem(kClipItem));
  outlet<QAbstractButton>("proEffectsSegmentedControlSegment0")->click();
  EXPECT_EQ(composition->iSelectedEffect, 12);
  EXPECT_EQ(outlet<QStackedWidget>("AdjustmentTabView")->currentWidget(), outlet<QWidget>("pageLabels"));
}

TEST_F(ControlWindowTest, AlternateTitleSelectsTheEffectsTab) {
  outlet<QAbstractButton>("effectsTabButton2")->click();
  EXPECT_EQ(outlet<QStackedWidget>("EffectsTabView")->currentIndex(), 2);
  // The page number is read from this property; here it says 0 although the button's name ends in
  // 1.
  outlet<QAbstractButton>("effectsTabButton1")->setProperty("alternateTitle", "0");
  controller->selectAdjustmentTab(outlet<QAbstractButton>("effectsTabButton1"));
  EXPECT_EQ(outlet<QStackedWidget>("AdjustmentTabView")->currentIndex(), 0);
}

TEST_F(ControlWindowTest, ActiveLayerChoiceRefreshesTheLayerPages) {
  // Just the background gets a scale of 2.0, which is slider position 10000 + 2.0 * 8000 = 26000,
  // so the check below fails if the foreground is still shown.
  composition->pBackgroundBitmapInfo->fScale = 2.0;
  outlet<QAbstractButton>("backgroundButtonColorPresets")->click();
  runPosted();
  EXPECT_EQ(composition->iActiveBitmap, 1);
  EXPECT_TRUE(outlet<QAbstractButton>("bScaleBackgroundRadiobutton")->isChecked());
  EXPECT_EQ(outlet<QSlider>("sliderScale")->value(), 26000);
  // The order is part of the expectation: scale view first, then the selective colour text, then
  // the colour overlay panel.
  EXPECT_EQ(peers.calls, (std::vector<std::string>{"redrawScale", "selectiveColor", "colorOverlay"}));
}

TEST_F(ControlWindowTest, MainOptionsWriteTheCompositionAndRequestAPass) {
  // Set beforehand so that the switch to blue logic has something to clear; a base green found
  // earlier must not outlive the change.
  composition->pCombinedBitmapInfo->bHaveBaseGreen = true;
  int before = requests();
  outlet<QAbstractButton>("checkboxBlueLogic")->click();
  EXPECT_TRUE(composition->bUseBlueLogic);
  EXPECT_FALSE(composition->bOutputTransparency);
  EXPECT_FALSE(composition->pCombinedBitmapInfo->bHaveBaseGreen.load());
  // Exactly one pass is requested, and the increment also makes the new count the baseline for the
  // four changes that follow.
  EXPECT_EQ(requests(), ++before);

  outlet<QAbstractButton>("buttonHighQuility")->click();
  EXPECT_TRUE(composition->bAdvancedBlending);
  outlet<QAbstractButton>("buttonHighSpeed")->click();
  EXPECT_FALSE(composition->bAdvancedBlending);
  outlet<QAbstractButton>("checkboxNoGreenScreenProcessing")->click();
  EXPECT_TRUE(composition->bShowOrgImage);
  outlet<QSlider>("sliderBlendEdges")->setValue(6);
  EXPECT_EQ(composition->iBlendEdges, 6);
  // Four actions give four requests. Checking one quality button unchecks the other, and that must
  // not request a pass of its own.
  EXPECT_EQ(requests(), before + 4);
}

TEST_F(ControlWindowTest, PassesLockTheSaveControlsAndLaterFeaturesStayOffUntilSwitchedOn) {
  ControlWindowPassHooks hooks(*controller, *composition);
  QAction fileSave("Save");
  QAction help("Help");
  controller->lockDuringPasses(&fileSave);
  // With false, passes do not lock this action; just the availability of its feature decides.
  controller->addFeatureControl(Feature::Help, &help, false);
  // The two actions are local to the test and not children of the window, so they are looked up by
  // hand before the widgets are searched.
  const auto enabled = [&](const char* name) {
    if (std::string(name) == "fileSave") return fileSave.isEnabled();
    if (std::string(name) == "help") return help.isEnabled();
    return controller->window()->findChild<QWidget*>(name)->isEnabled();
  };
  const char* const saveControls[] = {"mainButtonSave", "fileSave", "comboBoxImageSizes"};
  const char* const featureControls[] = {"mainButtonPrint", "mainButtonFreeze", "mainButtonFreezeClear",
                                            "mainButtonFacebook", "mainSelectorButtonEdit"};
  const char* const switchedOn[] = {"mainButtonPrint", "mainButtonFreeze", "mainButtonFreezeClear", "help"};
  const char* const stillOff[] = {"mainButtonFacebook", "mainSelectorButtonEdit", "mainButtonGallery"};

  // The worker adopted a project's output size just before the pass started.
  composition->iSelecteImageSize = 2;
  // The hook is called from another thread, as a worker would do it. Joining makes sure the call
  // has finished, and runPosted then carries out on this thread what it posted.
  std::thread([&] { hooks.passStarted("Return To Lightroom"); }).join();
  runPosted();
  for (const char* name : saveControls) EXPECT_FALSE(enabled(name)) << name;
  EXPECT_EQ(outlet<QAbstractButton>("mainButtonSave")->text(), "Return To Lightroom");
  // The start of a pass also refreshes the size list, which picks up the index written directly
  // above.
  EXPECT_EQ(outlet<QComboBox>("comboBoxImageSizes")->currentIndex(), 2);
  EXPECT_TRUE(outlet<QAbstractButton>("mainSelectorButtonAdjust")->isEnabled());

  std::thread([&] { hooks.passEnded("Save"); }).join();
  runPosted();
  for (const char* name : saveControls) EXPECT_TRUE(enabled(name)) << name;
  // The end of a pass unlocks controls but must not enable one whose feature has not been switched
  // on.
  for (const char* name : featureControls) EXPECT_FALSE(enabled(name)) << name << " is not built yet";
  EXPECT_FALSE(enabled("mainButtonGallery"));
  EXPECT_FALSE(enabled("help"));
  EXPECT_EQ(outlet<QAbstractButton>("mainButtonSave")->text(), "Save");

  for (Feature feature : {Feature::Print, Feature::Freeze, Feature::Help})
    controller->setFeatureAvailable(feature, true);
  for (const char* name : switchedOn) EXPECT_TRUE(enabled(name)) << name;
  for (const char* name : stillOff) EXPECT_FALSE(enabled(name)) << name;
  // A second pass, now with features on, tells the kinds of control apart: print is locked while
  // it runs, but help and both freeze buttons stay usable.
  std::thread([&] { hooks.passStarted("Save"); }).join();
  runPosted();
  EXPECT_FALSE(enabled("mainButtonPrint"));
  EXPECT_TRUE(enabled("help")) << "help is not locked by passes";
  EXPECT_TRUE(enabled("mainButtonFreeze") && enabled("mainButtonFreezeClear")) << "a freeze waits for the pass itself";
}

TEST_F(ControlWindowTest, ScaleRefreshFromAnotherThreadShowsTheActiveLayer) {
  composition->iActiveBitmap = 0;
  composition->pForegroundBitmapInfo->fScale = 0.5;
  ControlWindowPassHooks hooks(*controller, *composition);
  std::thread([&] { controller->updateScaleUI(); }).join();
  runPosted();
  // A scale of 0.5 is position 10000 + 0.5 * 8000 = 14000; the 1.0 set below gives 18000.
  EXPECT_EQ(outlet<QSlider>("sliderScale")->value(), 14000);
  EXPECT_TRUE(outlet<QAbstractButton>("bScaleForegroundRadiobutton")->isChecked());

  composition->pForegroundBitmapInfo->fScale = 1.0;
  std::thread([&] { hooks.refreshScalePanel(); }).join();
  runPosted();
  EXPECT_EQ(outlet<QSlider>("sliderScale")->value(), 18000);
}

TEST_F(ControlWindowTest, ReviewResultRetitlesTheSaveButton) {
  composition->setBatchReviewActive("/tmp/result.jpg");
  // No posted events are run here, so the new title has to be on the button by the time the call
  // returns.
  EXPECT_EQ(outlet<QAbstractButton>("mainButtonSave")->text(), "Save to Batch");
  composition->setBatchReviewNotActive();
  EXPECT_EQ(outlet<QAbstractButton>("mainButtonSave")->text(), "Save");
  controller.reset();
  // The composition outlives the window in this fixture, so the window must take back its button
  // pointer on destruction, or a later title change would use a deleted button.
  EXPECT_EQ(composition->pSaveButton, nullptr);
}

}  // namespace
}  // namespace plovik::test
