// The floating effect panels with the skin-smoothing, green-guard, global-smoothing and star-filter
// panels, and freezing the background, through the control window's real form and the panels' own.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <functional>

#include "ProFeaturesFixture.h"
#include "model/looks/ImageFrame.h"
#include "model/looks/ImageTexture.h"
#include "ui/view/MainViewController.h"
#include "ui/production/ProFeaturesController.h"
#include "ui/menus/WindowFileActionPanels.h"
#include "workflows/files/FileActionFakes.h"
#include "workflows/files/FileActions.h"

namespace plovik::test {
namespace {

// The effect panels added to the search below. A control that sits only in a panel left out of
// this list would make find() throw.
constexpr EffectPanel kAllPanels[] = {
    EffectPanel::BW,           EffectPanel::Silhouette,          EffectPanel::Frame1,
    EffectPanel::Frame2,       EffectPanel::Reflections,         EffectPanel::Smooth,
    EffectPanel::Texture,      EffectPanel::TextureFrame,        EffectPanel::TextureFrameOverlay,
    EffectPanel::Lighting,     EffectPanel::Cartoon,             EffectPanel::TextureReflection};

// Looks for outlets in the control window first and then in the production panels, so a name used
// in two windows gives the control of the earlier one.
class EffectPanelsTest : public ProFeaturesFixture {
 protected:
  // Built anew for each lookup, with the effect panels after the fixed windows.
  std::vector<QWidget*> roots() const override {
    std::vector<QWidget*> all{controller->window(),        pro->greenGuardPanel(),
                              pro->globalSmoothingPanel(), pro->starFilterPanel(),
                              pro->selectiveColorPanel(),  pro->selectiveColorSettingsPanel(),
                              pro->overlayColorPanel()};
    for (EffectPanel p : kAllPanels) all.push_back(pro->effectPanel(p));
    return all;
  }
  QLineEdit* edit(const char* name) const { return find<QLineEdit>(name); }
  // Types text into an edit box and ends the editing as Return does.
  void type(const char* name, const char* text) {
    // QLineEdit sends editingFinished for user input but not for setText, so the signal is emitted
    // by hand once the text is in place.
    edit(name)->setText(text);
    emit edit(name)->editingFinished();
  }
};

TEST_F(EffectPanelsTest, EveryOutletIsFoundByName) {
  const char* const kOutlets[] = {
      "MyEffectsSmoothPanel", "effectControlRadioButtonMatrix", "buttonSmoothingNone", "buttonSmoothingSkin",
      "sliderSmoothColorDelta", "sliderSmoothNumberOfSamples", "sliderSmoothRedRequired", "sliderSmoothMakeup",
      "checkButtonSmoothingAddNoise", "checkButtonSmoothingBlendImage", "checkboxShowSkin", "checkboxComputeColor",
      "myGreenGuardPanel", "checkboxShowProtectedArea", "sliderBackgroundGreen", "sliderGreenShirtProtection",
      "sliderGreenProtectionRadius", "checkBoxRemoveInsideGreen", "radioNoGreenProtection",
      "radioProtectInsideGreen", "radioProtectShirt", "textGreenGuardStatus", "myGlobalSmoothingPanel",
      "sliderGlobalSmoothing", "radioNoGlobalSmoothing", "radioForegroundGlobalSmoothing", "radioOutputSmoothing",
      "myStarFilterPanel", "checkboxTurnOnStarFilter", "checkboxShowSelectedLightSource",
      "sliderSelectBrightLightSource", "sliderMaximumLightArea", "sliderSizeOfStar", "sliderWidthOfStar",
      "editboxNumberOfPoints", "editboxStartingAngle", "mainButtonFreeze", "mainButtonFreezeClear", "textFreeze",
      "MyEffectsBWPanel", "MyEffectsSilhouettePanel", "MyEffectsFrame1Panel", "MyEffectsFrame2Panel",
      "MyEffectsReflectionsPanel", "MyEffectsTexturePanel", "MyEffectsTextureFramePanel",
      "MyEffectsTextureFrameOverlayPanel", "MyEffectsLightingPanel", "MyEffectsCartoonPanel",
      "MyEffectsTextureReflectionPanel"};
  for (const char* name : kOutlets) {
    // findChild searches only below a root, so a panel's own name has to be compared with the root
    // itself.
    bool found = false;
    for (QWidget* root : roots())
      found = found || root->objectName() == name || root->findChild<QWidget*>(name) != nullptr;
    EXPECT_TRUE(found) << name;
  }
}

TEST_F(EffectPanelsTest, EveryPanelOpensActiveWithoutARefreshAndCloses) {
  using Action = void (ProFeaturesController::*)();
  // Pairs a panel with the member functions that open and close it, so that one loop can run the
  // same checks on each pair.
  struct Case {
    EffectPanel panel;
    Action open, close;
  };
  using P = ProFeaturesController;
  const Case kCases[] = {
      {EffectPanel::BW, &P::openEffectsBWPanel, &P::closeEffectsBWPanel},
      {EffectPanel::Silhouette, &P::openEffectsSilhouettePanel, &P::closeEffectsSilhouettePanel},
      {EffectPanel::Frame1, &P::openEffectsFrame1Panel, &P::closeEffectsFrame1Panel},
      {EffectPanel::Frame2, &P::openEffectsFrame2Panel, &P::closeEffectsFrame2Panel},
      {EffectPanel::Reflections, &P::openEffectsReflectionsPanel, &P::closeEffectsReflectionsPanel},
      {EffectPanel::Smooth, &P::openEffectsSmoothPanel, &P::closeEffectsSmoothPanel},
      {EffectPanel::Texture, &P::openEffectsTexturePanel, &P::closeEffectsTexturePanel},
      {EffectPanel::TextureFrame, &P::openEffectsTextureFramePanel, &P::closeEffectsTextureFramePanel},
      {EffectPanel::TextureFrameOverlay, &P::openEffectsTextureFrameOverlayPanel,
       &P::closeEffectsTextureFrameOverlayPanel},
      {EffectPanel::Lighting, &P::openEffectsLightingPanel, &P::closeEffectsLightingPanel},
      {EffectPanel::Cartoon, &P::openEffectsCartoonPanel, &P::closeEffectsCartoonPanel},
      {EffectPanel::TextureReflection, &P::openEffectsTextureReflectionPanel,
       &P::closeEffectsTextureReflectionPanel}};
  // A value changed behind the panels' back stays unshown: opening is no refresh.
  composition->iColorDelta = 17;
  for (const Case& c : kCases) {
    QWidget* panel = pro->effectPanel(c.panel);
    SCOPED_TRACE(panel->objectName().toStdString());
    // Each panel has to start hidden, otherwise the visibility check after the open call would
    // prove nothing.
    EXPECT_FALSE(panel->isVisible());
    (pro.get()->*c.open)();
    EXPECT_TRUE(panel->isVisible());
    // Activation comes from the window system some time after the show, so the test waits for it
    // instead of reading the state at once.
    EXPECT_TRUE(QTest::qWaitForWindowActive(panel));
    (pro.get()->*c.close)();
    EXPECT_FALSE(panel->isVisible());
  }
  // The Smooth panel was among those opened, yet its slider still lacks the 17 stored before the
  // loop, so no opening refreshed it.
  EXPECT_NE(slider("sliderSmoothColorDelta")->value(), 17);
  // A panel also closes with its own button, and opens from the control window.
  pro->openEffectsLightingPanel();
  button("buttonCloseEffectsLightingPanel")->click();
  EXPECT_FALSE(pro->effectPanel(EffectPanel::Lighting)->isVisible());
  button("buttonOpenEffectsSmoothPanel")->click();
  EXPECT_TRUE(pro->effectPanel(EffectPanel::Smooth)->isVisible());
  button("buttonCloseEffectsSmoothPanel")->click();
  EXPECT_FALSE(pro->effectPanel(EffectPanel::Smooth)->isVisible());
}

// ---- Radio cells by key ----

// A control of the panel whose key names no cell.
QRadioButton* strayCell(QWidget* panel, const char* key) {
  // The panel owns the cell, which would stay among its children until the panel goes unless the
  // caller deletes it. The handlers get the key from the dynamic property.
  auto* cell = new QRadioButton(panel);
  cell->setProperty("keyEquivalent", key);
  return cell;
}

TEST_F(EffectPanelsTest, RadioCellsStoreByKeyAndEveryClickRequestsAPass) {
  using Handler = void (ProFeaturesController::*)(const QObject*);
  // One call of a handler with a cell of the given key, and the value the field must hold
  // afterwards.
  struct Case {
    Handler handler;
    Relaxed<int> SystemInfo::*field;
    const char* key;
    int expected;  // the field starts at 7
  };
  using P = ProFeaturesController;
  using S = SystemInfo;
  // Keys count from one and stored modes from zero, so key "2" stores 1. A key without a cell
  // leaves the starting 7 in place: "3" does so for skin smoothing, which has two cells, while for
  // green guard it stores 2.
  const Case kCases[] = {
      {&P::clickedEffectsSmoothingRadiobutton, &S::iSmoothMode, "1", 0},
      {&P::clickedEffectsSmoothingRadiobutton, &S::iSmoothMode, "2", 1},
      {&P::clickedEffectsSmoothingRadiobutton, &S::iSmoothMode, "3", 7},
      {&P::clickedEffectsSmoothingRadiobutton, &S::iSmoothMode, "x", 7},
      {&P::radioGreenGuardChanged, &S::iGreenProtectMode, "1", 0},
      {&P::radioGreenGuardChanged, &S::iGreenProtectMode, "2", 1},
      {&P::radioGreenGuardChanged, &S::iGreenProtectMode, "3", 2},
      {&P::radioGreenGuardChanged, &S::iGreenProtectMode, "4", 7},
      {&P::clickedRadioGlobalSmoothing, &S::iGlobalSmoothingMode, "1", 0},
      {&P::clickedRadioGlobalSmoothing, &S::iGlobalSmoothingMode, "2", 1},
      {&P::clickedRadioGlobalSmoothing, &S::iGlobalSmoothingMode, "3", 2},
      {&P::clickedRadioGlobalSmoothing, &S::iGlobalSmoothingMode, "0", 7},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.key));
    (*composition).*c.field = 7;
    // Cleared for each case, so that a flag set by an earlier one cannot satisfy the check below.
    composition->pForegroundBitmapInfo->bScaleChange = false;
    const int before = requests();
    // The cell is a child of the Smooth panel for all three handlers, so only the key can decide
    // what is stored.
    QRadioButton* cell = strayCell(pro->effectPanel(EffectPanel::Smooth), c.key);
    (pro.get()->*c.handler)(cell);
    // Deleted before the next case so that stray cells do not gather in the panel, where later
    // lookups or refreshes could meet them.
    delete cell;
    EXPECT_EQ((*composition).*c.field, c.expected);
    // A pass is requested even when the key was unknown and the field kept its 7.
    EXPECT_EQ(requests(), before + 1);
    // Global smoothing redraws the foreground whatever the key.
    EXPECT_EQ(composition->pForegroundBitmapInfo->bScaleChange.load(),
              c.handler == &P::clickedRadioGlobalSmoothing);
  }
}

TEST_F(EffectPanelsTest, TheSmoothingCellsRefreshOnlyForAKnownKey) {
  composition->iSmoothMode = 0;
  composition->iColorDelta = 33;  // shown only by a refresh
  // Key "5" belongs to neither smoothing cell, so the slider must not take up the 33.
  QRadioButton* stray = strayCell(pro->effectPanel(EffectPanel::Smooth), "5");
  pro->clickedEffectsSmoothingRadiobutton(stray);
  EXPECT_NE(slider("sliderSmoothColorDelta")->value(), 33);
  // The real cell stores mode 1 and refreshes, which brings the waiting 33 onto the slider along
  // with the checked state.
  button("buttonSmoothingSkin")->click();
  EXPECT_EQ(composition->iSmoothMode, 1);
  EXPECT_EQ(slider("sliderSmoothColorDelta")->value(), 33);
  EXPECT_TRUE(button("buttonSmoothingSkin")->isChecked());
  EXPECT_FALSE(button("buttonSmoothingNone")->isChecked());
  // A stored mode outside the cells selects none.
  composition->iSmoothMode = 4;
  pro->updateSmoothEffectsUI();
  EXPECT_FALSE(button("buttonSmoothingSkin")->isChecked() || button("buttonSmoothingNone")->isChecked());
}

// ---- Skin smoothing ----

TEST_F(EffectPanelsTest, OneSkinSliderStoresAllFourThenRefreshes) {
  // Four different values, put on the sliders by the refresh below. Moving one slider stores all
  // four positions, so without that refresh the other three would overwrite their fields with
  // stale ones.
  composition->iColorDelta = 1, composition->iNumberOfSamples = 2, composition->iRedRequired = 3,
  composition->iMakeup = 4;
  pro->updateSmoothEffectsUI();
  composition->bShowSkinSelection = 1;  // shown by the refresher that follows the slider
  const int before = requests();
  slider("sliderSmoothRedRequired")->setValue(60);
  // The three sliders left alone write back what they showed, so only the moved one changes its
  // field, from 3 to 60.
  EXPECT_EQ(composition->iColorDelta, 1);
  EXPECT_EQ(composition->iNumberOfSamples, 2);
  EXPECT_EQ(composition->iRedRequired, 60);
  EXPECT_EQ(composition->iMakeup, 4);
  EXPECT_TRUE(button("checkboxShowSkin")->isChecked());
  // Four fields are stored but the move counts as one request.
  EXPECT_EQ(requests(), before + 1);
}

TEST_F(EffectPanelsTest, CheckBoxesStoreTheirStateAndRequestAPass) {
  // The fields differ in type, so each is read through a function that gives an int, to be
  // compared with 1 or 0.
  struct Case {
    const char* box;
    std::function<int(const SystemInfo&)> field;
  };
  const Case kCases[] = {
      {"checkButtonSmoothingAddNoise", [](const SystemInfo& s) { return s.iSmoothNoise; }},
      {"checkButtonSmoothingBlendImage", [](const SystemInfo& s) { return s.bSmoothBlendOrg; }},
      {"checkboxShowSkin", [](const SystemInfo& s) { return s.bShowSkinSelection; }},
      {"checkboxComputeColor", [](const SystemInfo& s) { return int(s.bComputeSkinColor); }},
      {"checkboxShowProtectedArea", [](const SystemInfo& s) { return int(s.bShowGreenProtection); }},
      {"checkBoxRemoveInsideGreen", [](const SystemInfo& s) { return int(s.bRemoveInsideBaseGreen); }},
      {"checkboxTurnOnStarFilter", [](const SystemInfo& s) { return int(s.bStarFilerTurnOn); }},
      {"checkboxShowSelectedLightSource", [](const SystemInfo& s) { return int(s.bStarFilterShowSelected); }},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.box);
    // A click toggles the box, so the first stores 1 and the second 0. This relies on each box
    // starting unchecked.
    for (int expected : {1, 0}) {
      const int before = requests();
      button(c.box)->click();
      EXPECT_EQ(c.field(*composition), expected);
      EXPECT_EQ(requests(), before + 1);
    }
  }
}

// ---- Green guard ----

TEST_F(EffectPanelsTest, GreenGuardOpensWithTheDisplayBoxOffAndItsDoneTurnsTheDisplayOff) {
  // Three different numbers, so that a slider filled from a neighbour's field would show.
  composition->iSliderBackgroundGreen = 21, composition->iSliderShirtProtection = 22,
  composition->iSliderProtectionRadius = 23;
  composition->iGreenProtectMode = 2;
  composition->bRemoveInsideBaseGreen = true;
  composition->bShowGreenProtection = true;
  const int before = requests();
  button("buttonGreenGuardSetting")->click();
  EXPECT_TRUE(QTest::qWaitForWindowActive(pro->greenGuardPanel()));
  // The box opens unchecked although the stored flag is true, and opening leaves that flag as it
  // was; the two agree again only once Done has cleared it.
  EXPECT_FALSE(button("checkboxShowProtectedArea")->isChecked());
  EXPECT_TRUE(composition->bShowGreenProtection);
  EXPECT_EQ(slider("sliderBackgroundGreen")->value(), 21);
  EXPECT_EQ(slider("sliderGreenShirtProtection")->value(), 22);
  EXPECT_EQ(slider("sliderGreenProtectionRadius")->value(), 23);
  EXPECT_TRUE(button("radioProtectShirt")->isChecked());
  EXPECT_FALSE(button("radioNoGreenProtection")->isChecked() || button("radioProtectInsideGreen")->isChecked());
  EXPECT_TRUE(button("checkBoxRemoveInsideGreen")->isChecked());
  // Filling the panel moves sliders and checks cells, yet none of that may count as a user's
  // change and request a pass.
  EXPECT_EQ(requests(), before);

  button("buttonGreenGuardDone")->click();
  EXPECT_FALSE(pro->greenGuardPanel()->isVisible());
  // Done clears the flag without requesting a pass, so the change waits for the next one.
  EXPECT_FALSE(composition->bShowGreenProtection);
  EXPECT_EQ(requests(), before);
}

TEST_F(EffectPanelsTest, GreenGuardSlidersStoreTheirFieldEach) {
  // The table also covers the global smoothing and star filter sliders, which follow the same rule
  // of one slider, one field and one request.
  struct Case {
    const char* slider;
    Relaxed<int> SystemInfo::*field;
  };
  const Case kCases[] = {{"sliderBackgroundGreen", &SystemInfo::iSliderBackgroundGreen},
                         {"sliderGreenShirtProtection", &SystemInfo::iSliderShirtProtection},
                         {"sliderGreenProtectionRadius", &SystemInfo::iSliderProtectionRadius},
                         {"sliderGlobalSmoothing", &SystemInfo::iGlobalSmoothingLambda},
                         {"sliderSelectBrightLightSource", &SystemInfo::iStarFilterBrightLightThreshold},
                         {"sliderMaximumLightArea", &SystemInfo::iStarFilterMaxArea},
                         {"sliderSizeOfStar", &SystemInfo::iStarFilterSize},
                         {"sliderWidthOfStar", &SystemInfo::iStarFilterWidth}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.slider);
    const int before = requests();
    composition->pForegroundBitmapInfo->bScaleChange = false;
    // setValue clamps to the slider's range and signals only a change, so 13 has to lie within
    // each range and differ from the position shown.
    slider(c.slider)->setValue(13);
    EXPECT_EQ((*composition).*c.field, 13);
    EXPECT_EQ(requests(), before + 1);
    // Only the global smoothing strength marks the foreground as changed in scale; the other
    // sliders must leave the flag cleared.
    EXPECT_EQ(composition->pForegroundBitmapInfo->bScaleChange.load(),
              c.field == &SystemInfo::iGlobalSmoothingLambda);
  }
}

TEST_F(EffectPanelsTest, TheGreenGuardNoticeFollowsTheModeAlsoAfterAProjectLoad) {
  // isHidden reports the label's own state, while isVisible would also be false whenever its
  // window is not shown.
  EXPECT_TRUE(label("textGreenGuardStatus")->isHidden());
  button("radioProtectInsideGreen")->click();
  EXPECT_FALSE(label("textGreenGuardStatus")->isHidden());
  button("radioNoGreenProtection")->click();
  EXPECT_TRUE(label("textGreenGuardStatus")->isHidden());

  MainViewController mainWindow;
  FakeDialogs dialogs;
  // The production controller is passed along so that opening a file can refresh its panels too,
  // the notice among them.
  WindowFileActionPanels panels(*controller, mainWindow, pro.get());
  FileActions actions(*composition, dialogs, panels);
  // Mode 2 comes first and 0 second, so the loads have to show the notice and then hide it again.
  for (int mode : {2, 0}) {
    const std::string project = (home.root() / ("guard" + std::to_string(mode) + ".plv")).string();
    composition->iGreenProtectMode = mode;
    ASSERT_TRUE(composition->saveImageStateToXML(project));
    // Sets a mode other than the saved one, so that only the load can bring it back: for 2 this
    // gives 1 - 2 / 2 = 0, for 0 it gives 1 - 0 / 2 = 1.
    composition->iGreenProtectMode = 1 - mode / 2;
    actions.openForeground(project);
    EXPECT_EQ(composition->iGreenProtectMode, mode);
    EXPECT_EQ(label("textGreenGuardStatus")->isHidden(), mode == 0);
  }
}

// ---- Global smoothing and star filter ----

TEST_F(EffectPanelsTest, GlobalSmoothingOpensWithItsModeAndStrength) {
  // Stored before the panel opens, as opening is what puts the mode and the strength on its
  // controls.
  composition->iGlobalSmoothingMode = 1;
  composition->iGlobalSmoothingLambda = 40;
  const int before = requests();
  button("buttonGlobalSmoothing")->click();
  EXPECT_TRUE(QTest::qWaitForWindowActive(pro->globalSmoothingPanel()));
  EXPECT_TRUE(button("radioForegroundGlobalSmoothing")->isChecked());
  EXPECT_FALSE(button("radioNoGlobalSmoothing")->isChecked() || button("radioOutputSmoothing")->isChecked());
  EXPECT_EQ(slider("sliderGlobalSmoothing")->value(), 40);
  button("radioOutputSmoothing")->click();
  EXPECT_EQ(composition->iGlobalSmoothingMode, 2);
  // The click is the only request so far, so opening the panel made none; the same count after
  // Done shows that closing makes none either.
  EXPECT_EQ(requests(), before + 1);
  button("buttonGlobalSmoothingDone")->click();
  EXPECT_FALSE(pro->globalSmoothingPanel()->isVisible());
  EXPECT_EQ(requests(), before + 1);
}

TEST_F(EffectPanelsTest, StarFilterOpensWithItsValuesAndTypedNumbersAreHeldToTheSliderRange) {
  composition->bStarFilerTurnOn = true;
  // Each field gets a different number, so that a control filled from the wrong one is noticed.
  composition->iStarFilterBrightLightThreshold = 200, composition->iStarFilterWidth = 4,
  composition->iStarFilterSize = 90, composition->iStarFilterMaxArea = 300;
  composition->iStarFilterNumberOfPoints = 6, composition->iStarFilterStartingAngle = -15;
  button("buttonStarFilter")->click();
  EXPECT_TRUE(QTest::qWaitForWindowActive(pro->starFilterPanel()));
  EXPECT_TRUE(button("checkboxTurnOnStarFilter")->isChecked());
  EXPECT_FALSE(button("checkboxShowSelectedLightSource")->isChecked());
  EXPECT_EQ(slider("sliderSelectBrightLightSource")->value(), 200);
  EXPECT_EQ(slider("sliderWidthOfStar")->value(), 4);
  EXPECT_EQ(slider("sliderSizeOfStar")->value(), 90);
  EXPECT_EQ(slider("sliderMaximumLightArea")->value(), 300);
  EXPECT_EQ(edit("editboxNumberOfPoints")->text(), "6");
  EXPECT_EQ(edit("editboxStartingAngle")->text(), "-15");

  // Numbers beyond what a project may hold are held at its bound, and the box shows the number kept.
  struct Case {
    // The text typed, the number stored for it and the text the box shows afterwards.
    const char* text;
    int expected;
    const char* shown;
  };
  // The number at the start of the text counts, so " 8 points" gives 8, and text without one gives
  // 0. The box keeps the text as typed while the number is within 10000 either way; beyond that it
  // is rewritten, so 10001 becomes 10000. The row of nines is too large for 64 bits and must still
  // end at the bound instead of wrapping.
  for (const Case& c : {Case{"abc", 0, "abc"}, Case{"12", 12, "12"}, Case{" 8 points", 8, " 8 points"},
                        Case{"-3", -3, "-3"}, Case{"9999", 9999, "9999"}, Case{"10001", 10000, "10000"},
                        Case{"2000000000", 10000, "10000"}, Case{"99999999999999999999", 10000, "10000"},
                        Case{"-2000000000 degrees", -10000, "-10000"}, Case{"", 0, ""}}) {
    SCOPED_TRACE(c.text);
    const int before = requests();
    type("editboxNumberOfPoints", c.text);
    EXPECT_EQ(composition->iStarFilterNumberOfPoints, c.expected);
    EXPECT_EQ(edit("editboxNumberOfPoints")->text(), c.shown);
    type("editboxStartingAngle", c.text);
    EXPECT_EQ(composition->iStarFilterStartingAngle, c.expected);
    EXPECT_EQ(edit("editboxStartingAngle")->text(), c.shown);
    // Two boxes were edited, with one request for each, even where the number stored is the same
    // as before.
    EXPECT_EQ(requests(), before + 2);
  }
  button("buttonStarFilterDone")->click();
  EXPECT_FALSE(pro->starFilterPanel()->isVisible());
}

// ---- Freezing ----

TEST_F(EffectPanelsTest, FreezeAsksTheWorkerWhichSwitchesTheCompositeEffectsOff) {
  SystemInfo& si = *composition;
  // The texture and both frames are created first, since the lines below write through these
  // pointers.
  si.oImageTexture = std::make_shared<ImageTexture>();
  si.oFrame = std::make_shared<ImageFrame>();
  si.oFrameOverlay = std::make_shared<ImageFrame>();
  // Every effect is given a value other than its off value, so that the checks after the freeze
  // cannot pass on defaults.
  si.iSmoothMode = 1, si.oImageTexture->bHaveTexture = true, si.oFrame->iFrameType = 2,
  si.oFrameOverlay->iFrameType = 1, si.iLightingMode = 2, si.bOutputSilhouette = true, si.iHaveShadow = 2;
  si.bHaveReflection = true, si.dSliderForegroundBlur = 0.5, si.bStarFilerTurnOn = true,
  si.iCartoonEffectType = 3, si.iGlobalSmoothingMode = 2, si.iBackgroundOutputMode = 2;
  // Labels, overlays and the background blur stay.
  si.bHaveBackgroundOverlay = true, si.dSliderBlur = 0.25;
  BitmapInfo& bg = *si.pBackgroundBitmapInfo;
  // Contrast is neutral at 50 and the others here at 0. Sharpening gets a 9 that must survive the
  // freeze.
  bg.iContrast = 70, bg.iBrightness = 5, bg.iBrightnessSat = 6, bg.iEnhanseShadows = 7, bg.iReduceHighlights = 8,
  bg.iBrightnessSharpen = 9;
  bg.bHaveColorChange = true, bg.iRedDelta = 10, bg.iHueSlider = 11, bg.iVibrance = 12;
  bg.iSelectiveHSI[5] = 80, bg.iOverlayColorPercent = 40;
  pro->UpdateAllUI();
  // The sepia cell has to be on now, or its switch to the colour cell after the freeze would show
  // nothing.
  ASSERT_TRUE(button("buttonBGSEPIA")->isChecked());

  controller->setFeatureAvailable(Feature::Freeze, true);
  const int before = requests();
  button("mainButtonFreeze")->click();
  // The click changes nothing a pass reads: the pass the worker freezes is rendered with the settings
  // in force.
  EXPECT_TRUE(si.bFreezeRequested);
  EXPECT_FALSE(si.bBackgroundFrozen);
  EXPECT_EQ(si.iSmoothMode, 1);
  EXPECT_EQ(si.oFrame->iFrameType, 2);
  EXPECT_EQ(bg.iContrast, 70);
  // One request, the click's own.
  EXPECT_EQ(requests(), before + 1);
  EXPECT_FALSE(label("textFreeze")->isHidden());
  EXPECT_EQ(label("textFreeze")->text(), "Background Freezes When This Pass Ends");

  // What the worker does once it has frozen its pass.
  ASSERT_TRUE(si.freezeIfRequested());
  // The first call takes the request, so a second one finds none and the worker cannot freeze
  // again on a later pass.
  EXPECT_FALSE(si.freezeIfRequested()) << "a request is served once";
  // The effects go off only after the freeze, so the frozen pass still contains them, and the
  // panels are refreshed last because they show what the composition then holds.
  si.switchOffFrozenEffects();
  pro->showFrozenEffectsOff();
  EXPECT_EQ(label("textFreeze")->text(), "Background Frozen");
  EXPECT_EQ(requests(), before + 1) << "the frame panels' refresh requests no pass";
  EXPECT_EQ(si.iSmoothMode, 0);
  EXPECT_FALSE(si.oImageTexture->bHaveTexture);
  EXPECT_EQ(si.oFrame->iFrameType, 0);
  EXPECT_EQ(si.oFrameOverlay->iFrameType, 0);
  EXPECT_EQ(si.iLightingMode, 0);
  EXPECT_FALSE(si.bOutputSilhouette);
  // The off value for the shadow is 1, not 0 as for the other modes.
  EXPECT_EQ(si.iHaveShadow, 1);
  EXPECT_FALSE(si.bHaveReflection);
  EXPECT_EQ(si.dSliderForegroundBlur, 0);
  EXPECT_FALSE(si.bStarFilerTurnOn);
  EXPECT_EQ(si.iCartoonEffectType, 0);
  EXPECT_EQ(si.iGlobalSmoothingMode, 0);
  EXPECT_EQ(si.iBackgroundOutputMode, 0);
  EXPECT_TRUE(si.bHaveBackgroundOverlay);
  EXPECT_EQ(si.dSliderBlur, 0.25);
  EXPECT_EQ(bg.iContrast, 50);
  EXPECT_EQ(bg.iBrightness + bg.iBrightnessSat + bg.iEnhanseShadows + bg.iReduceHighlights, 0);
  // Sharpening keeps its 9 while the other background adjustments return to neutral.
  EXPECT_EQ(bg.iBrightnessSharpen, 9);
  EXPECT_FALSE(bg.bHaveColorChange);
  EXPECT_EQ(bg.iRedDelta + bg.iHueSlider + bg.iVibrance + bg.iOverlayColorPercent, 0);
  // A selective colour entry is neutral at 50, like contrast, so 80 goes back to 50 and not to 0.
  EXPECT_EQ(bg.iSelectiveHSI[5], 50);
  // The panels show the effects off at once, and a later refresh shows them the same.
  const auto cell = [&](EffectPanel panel, const char* name) {
    // Searches the given panel only, so a control of the same name in another window cannot answer
    // for it.
    return pro->effectPanel(panel)->findChild<QAbstractButton*>(name)->isChecked();
  };
  // Read before UpdateAllUI, so these two cells can only have been set by showFrozenEffectsOff.
  EXPECT_TRUE(cell(EffectPanel::Frame1, "radioButtonFrameNone"));
  EXPECT_TRUE(cell(EffectPanel::Frame2, "radioButtonFrameNoneOverlay"));
  pro->UpdateAllUI();
  EXPECT_EQ(label("textShadowType")->text(), "No Shadow Active");
  EXPECT_TRUE(button("buttonBGColor")->isChecked());
  EXPECT_TRUE(button("radioCartoonNone")->isChecked());
  EXPECT_TRUE(button("buttonSmoothingNone")->isChecked());

  // The base green flag is set and the reload flags are cleared, each the opposite of what a wrong
  // clear would leave, so the checks below tell a change from an old value.
  si.pCombinedBitmapInfo->bHaveBaseGreen = true;
  bg.bHiResScaleChange = false;
  bg.bOrgFileChange = bg.bScaleChange = false;
  si.pForegroundBitmapInfo->bOrgFileChange = si.pForegroundBitmapInfo->bScaleChange = false;
  const int beforeClear = requests();
  button("mainButtonFreezeClear")->click();
  EXPECT_FALSE(si.bBackgroundFrozen);
  EXPECT_FALSE(si.bFreezeRequested) << "a freeze not served yet is dropped";
  EXPECT_FALSE(si.pCombinedBitmapInfo->bHaveBaseGreen);
  // Only the background's high-resolution scale is marked as changed; the file and ordinary scale
  // flags of both layers stay off.
  EXPECT_TRUE(bg.bHiResScaleChange);
  EXPECT_FALSE(bg.bOrgFileChange || bg.bScaleChange || si.pForegroundBitmapInfo->bOrgFileChange ||
               si.pForegroundBitmapInfo->bScaleChange)
      << "clearing reloads nothing";
  EXPECT_EQ(requests(), beforeClear + 1);
  EXPECT_TRUE(label("textFreeze")->isHidden());
}

// Every effect freezing switches off, on and shown in its panel (the background the active layer):
// once the worker has frozen, each panel shows what the composition holds, and the refresh itself
// requests no pass.
TEST_F(EffectPanelsTest, AfterAFreezeEveryPanelShowsWhatFreezingSwitchedOffAndRequestsNoPass) {
  SystemInfo& si = *composition;
  si.oImageTexture = std::make_shared<ImageTexture>();
  si.oFrame = std::make_shared<ImageFrame>();
  si.oFrameOverlay = std::make_shared<ImageFrame>();
  // Again each effect holds a value other than its off value, and the table below lists how a
  // control shows both.
  si.iSmoothMode = 1, si.oFrame->iFrameType = 2, si.oFrameOverlay->iFrameType = 1, si.iLightingMode = 2,
  si.bOutputSilhouette = true, si.iHaveShadow = 2, si.bHaveReflection = true, si.dSliderForegroundBlur = 0.5,
  si.bStarFilerTurnOn = true, si.iCartoonEffectType = 2, si.iGlobalSmoothingMode = 2,
  si.iBackgroundOutputMode = 2;
  BitmapInfo& bg = *si.pBackgroundBitmapInfo;
  bg.iContrast = 70, bg.iBrightness = 5, bg.iRedDelta = 10, bg.iSelectiveHSI[5] = 80,
  bg.iOverlayColorPercent = 40;
  button("backgroundButtonColorPresets")->click();
  // Both controllers refresh, since the table mixes controls of the control window with those of
  // the production panels.
  controller->UpdateAllUI();
  pro->UpdateAllUI();
  // The panels filled as they open, opened on the background's values, the sector of hue 30 chosen.
  button("buttonGlobalSmoothing")->click();
  button("buttonStarFilter")->click();
  button("buttonOpenSelectiveColorDialog")->click();
  // Choosing the sector makes the settings sliders show its values, so the saturation slider
  // stands at the stored 80.
  button("buttonEditHue30")->click();
  button("buttonOpenOverlayColorDialog")->click();

  // A control, how to read it as text, and the text expected before and after the freeze.
  struct Shown {
    const char* control;
    std::function<QString(QWidget*)> value;
    QString on, off;
  };
  // A checked button reads "1" and an unchecked one "0", so buttons, sliders and texts can share
  // one table of strings.
  const auto checked = [](QWidget* w) {
    return QString::number(qobject_cast<QAbstractButton*>(w)->isChecked());
  };
  const auto position = [](QWidget* w) { return QString::number(qobject_cast<QSlider*>(w)->value()); };
  // Takes edit boxes and labels alike; a widget that is neither would give a null pointer here.
  const auto text = [](QWidget* w) {
    if (auto* field = qobject_cast<QLineEdit*>(w)) return field->text();
    return qobject_cast<QLabel*>(w)->text();
  };
  // Some controls show a shifted or scaled number: a foreground blur of 0.5 stands at 500, a red
  // delta of 10 at 200 + 10 = 210. The text for hue 30 gives the distance from neutral, 80 - 50 =
  // 30, while its saturation slider shows the plain 80.
  const std::vector<Shown> kShown{
      {"buttonSmoothingNone", checked, "0", "1"},
      {"radioButtonFrameNone", checked, "0", "1"},
      {"radioButtonFrameNoneOverlay", checked, "0", "1"},
      {"buttonLightingModeNone", checked, "0", "1"},
      {"buttonSilhouetteCheckbox", checked, "1", "0"},
      {"textShadowType", text, "Floor Shadow", "No Shadow Active"},
      {"buttonReflectionCheckbox", checked, "1", "0"},
      {"sliderForegroundBlur", position, "500", "0"},
      {"checkboxTurnOnStarFilter", checked, "1", "0"},
      {"radioGraySketch", checked, "1", "0"},
      {"radioOutputSmoothing", checked, "1", "0"},
      {"buttonBGSEPIA", checked, "1", "0"},
      {"sliderContrast", position, "70", "50"},
      {"sliderRedDelta", position, "210", "200"},
      {"Hue30Text", text, "30,30,0,0", "30,0,0,0"},
      {"SlideSelectiveSettingsSat", position, "80", "50"},
      {"SliderOvelayColorPercent", position, "40", "0"},
  };
  const auto value = [&](const Shown& shown) {
    // Looked up as a plain widget, since the table mixes types; the reader of each row casts it to
    // the type it needs.
    QWidget* control = find<QWidget>(shown.control);
    return shown.value(control);
  };
  // Checks the values with the effects on first, so that the later ones prove a change and not a
  // control that never moved.
  for (const Shown& shown : kShown)
    EXPECT_EQ(value(shown), shown.on) << shown.control << ", before the freeze";

  // What the worker does as it freezes a pass, then the refresh it asks the main thread for.
  si.requestFreeze();
  ASSERT_TRUE(si.freezeIfRequested());
  // The composition has to be switched off before the refresh, which would otherwise show the old
  // values again.
  si.switchOffFrozenEffects();
  // Counted only now, so that the comparison below covers the refresh alone.
  const int before = requests();
  pro->showFrozenEffectsOff();
  EXPECT_EQ(requests(), before) << "the refresh requested a pass";
  // The same rows are read again with the panels still open, so each control must have been
  // updated in place.
  for (const Shown& shown : kShown)
    EXPECT_EQ(value(shown), shown.off) << shown.control << ", after the freeze";
}

}  // namespace
}  // namespace plovik::test
