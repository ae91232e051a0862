// The skin-smoothing, green-guard, global-smoothing and star-filter panels of the production controller.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>
#include <array>
#include <cstdlib>
#include <optional>

#include "model/xml/FieldRanges.h"
#include "ui/production/ProFeaturesController.h"
#include "ui_ControlPickerWindow.h"
#include "ui_GlobalSmoothingPanel.h"
#include "ui_GreenGuardPanel.h"
#include "ui_MyEffectsSmoothPanel.h"
#include "ui_StarFilterPanel.h"

namespace plovik {

namespace {

bool isOn(const QAbstractButton* box) { return box->isChecked(); }

// The star boxes take what a project may hold; a number beyond it shows as the number kept.
int typedStarNumber(QLineEdit* box) {
  const int value = typedInteger(box->text(), ranges::kSlider);
  // A result whose magnitude equals the maximum may stand for a larger typed number, so the text
  // is rewritten to match what is stored. Other results leave the text as typed. setText does not
  // emit editingFinished, so the rewrite does not call the edit handler again.
  if (std::abs(value) == static_cast<int>(ranges::kSlider.max)) box->setText(QString::asprintf("%d", value));
  return value;
}

// The cell whose key equivalent is "1" to "n" stands for the value key - 1; any other key, none.
std::optional<int> choiceOfKey(const QObject* sender, int cells) {
  bool number = false;
  const int key = keyEquivalent(sender).toInt(&number);
  // With three cells, keys "1", "2" and "3" give 0, 1 and 2. An empty or non-numeric key makes
  // toInt report failure, and "0" or "4" falls outside the range; all of these give no choice, and
  // the callers then keep the mode they have.
  if (!number || key < 1 || key > cells) return std::nullopt;
  return key - 1;
}

}  // namespace

// Wires the four panels and the buttons that open them. The panel forms behind smooth_,
// greenGuard_, globalSmoothing_ and star_ must exist by now, because they are dereferenced here.
// Calling this twice would connect each handler twice.
void ProFeaturesController::connectSmoothingActions() {
  auto click = [this](QAbstractButton* button, void (ProFeaturesController::*action)()) {
    // Qt emits clicked for a user's click but not for setChecked, so code that merely shows a
    // stored state on a button does not run the handler.
    connect(button, &QAbstractButton::clicked, this, action);
  };
  auto slide = [this](QSlider* slider, void (ProFeaturesController::*action)()) {
    // Unlike clicked, valueChanged is also emitted when code moves the slider to a new value, and
    // repeatedly during a drag if tracking is on. A handler must therefore cope with being called
    // while a panel is being filled.
    connect(slider, &QSlider::valueChanged, this, action);
  };
  auto cells = [this](std::initializer_list<QAbstractButton*> radios,
                      void (ProFeaturesController::*action)(const QObject*)) {
    // The handlers of a radio group need to know which cell was clicked, so the lambda keeps the
    // cell pointer by value and passes it on as the sender. Naming the controller as context ends
    // the connection when the controller is destroyed.
    for (QAbstractButton* cell : radios)
      connect(cell, &QAbstractButton::clicked, this, [this, cell, action] { (this->*action)(cell); });
  };

  Ui::MyEffectsSmoothPanel& sm = *smooth_;
  click(ui.buttonOpenEffectsSmoothPanel, &ProFeaturesController::openEffectsSmoothPanel);
  click(sm.buttonCloseEffectsSmoothPanel, &ProFeaturesController::closeEffectsSmoothPanel);
  cells({sm.buttonSmoothingNone, sm.buttonSmoothingSkin}, &ProFeaturesController::clickedEffectsSmoothingRadiobutton);
  // These four sliders share one handler, which is not told which of them moved and so stores all
  // four.
  for (QSlider* s : {sm.sliderSmoothColorDelta, sm.sliderSmoothNumberOfSamples, sm.sliderSmoothRedRequired,
                     sm.sliderSmoothMakeup})
    slide(s, &ProFeaturesController::effectsSmoothingSlider);
  click(sm.checkButtonSmoothingAddNoise, &ProFeaturesController::checkButtonSmoothingAddNoiseClicked);
  click(sm.checkButtonSmoothingBlendImage, &ProFeaturesController::checkButtonSmoothingBlendImageClicked);
  click(sm.checkboxShowSkin, &ProFeaturesController::showSkinClicked);
  click(sm.checkboxComputeColor, &ProFeaturesController::computeSkinColorClicked);

  Ui::myGreenGuardPanel& gg = *greenGuard_;
  click(ui.buttonGreenGuardSetting, &ProFeaturesController::clickedGreenGuardSettingButton);
  click(gg.buttonGreenGuardDone, &ProFeaturesController::clickedGreenGuardSettingsDone);
  click(gg.checkboxShowProtectedArea, &ProFeaturesController::checkedShowProtectedAreas);
  slide(gg.sliderBackgroundGreen, &ProFeaturesController::clickedBackgroundGreenSlider);
  slide(gg.sliderGreenShirtProtection, &ProFeaturesController::clickedShirtSelectionSlider);
  slide(gg.sliderGreenProtectionRadius, &ProFeaturesController::clickedProtectInsideGreenSlider);
  click(gg.checkBoxRemoveInsideGreen, &ProFeaturesController::removeInsideGreenChecked);
  cells({gg.radioNoGreenProtection, gg.radioProtectInsideGreen, gg.radioProtectShirt},
        &ProFeaturesController::radioGreenGuardChanged);

  Ui::myGlobalSmoothingPanel& gs = *globalSmoothing_;
  click(ui.buttonGlobalSmoothing, &ProFeaturesController::clickedGlobalSmoothing);
  click(gs.buttonGlobalSmoothingDone, &ProFeaturesController::clickedGlobalSmoothingDone);
  slide(gs.sliderGlobalSmoothing, &ProFeaturesController::sliderGlobalSmoothing);
  cells({gs.radioNoGlobalSmoothing, gs.radioForegroundGlobalSmoothing, gs.radioOutputSmoothing},
        &ProFeaturesController::clickedRadioGlobalSmoothing);

  Ui::myStarFilterPanel& st = *star_;
  click(ui.buttonStarFilter, &ProFeaturesController::clickedStarFilter);
  click(st.buttonStarFilterDone, &ProFeaturesController::clickedDone);
  click(st.checkboxTurnOnStarFilter, &ProFeaturesController::clickedTurnOnStarFilter);
  click(st.checkboxShowSelectedLightSource, &ProFeaturesController::clickedShowSelectedBrightLights);
  slide(st.sliderSelectBrightLightSource, &ProFeaturesController::sliderBrightLightSourceChanged);
  slide(st.sliderMaximumLightArea, &ProFeaturesController::sliderSelectedMaximumLightAreaChanged);
  slide(st.sliderSizeOfStar, &ProFeaturesController::sliderSizeOfStarChanged);
  slide(st.sliderWidthOfStar, &ProFeaturesController::sliderWidthOfStarChanged);
  // editingFinished comes on Return or when the box loses focus, not on each keystroke, so a
  // half-typed number is not stored.
  connect(st.editboxNumberOfPoints, &QLineEdit::editingFinished, this,
          &ProFeaturesController::editNumberOfPointsChanged);
  connect(st.editboxStartingAngle, &QLineEdit::editingFinished, this, &ProFeaturesController::editStartingAngle);
}

// ---- Skin smoothing ----

void ProFeaturesController::updateSmoothEffectsUI() {
  // Copies the stored settings to the panel and writes none of them itself. It is also called from
  // the handlers below, after they have stored their values.
  const SystemInfo& si = *pMySystemInfo;
  Ui::MyEffectsSmoothPanel& sm = *smooth_;
  showValue(sm.sliderSmoothColorDelta, si.iColorDelta);
  showValue(sm.sliderSmoothNumberOfSamples, si.iNumberOfSamples);
  showValue(sm.sliderSmoothRedRequired, si.iRedRequired);
  showValue(sm.sliderSmoothMakeup, si.iMakeup);
  showChecked(sm.checkboxShowSkin, si.bShowSkinSelection != 0);
  showChecked(sm.checkboxComputeColor, si.bComputeSkinColor);
  showChecked(sm.checkButtonSmoothingAddNoise, si.iSmoothNoise != 0);
  // The matrix's two cells: row 0, column 0 (none) and column 1 (skin).
  const std::array<QAbstractButton*, 2> matrix{sm.buttonSmoothingNone, sm.buttonSmoothingSkin};
  // Adding one undoes the subtraction in choiceOfKey: the skin cell has key "2", is stored as mode
  // 1 and is looked up here as 2 again.
  showChoice(matrix, cellOfChoice(matrix, si.iSmoothMode + 1));
}

void ProFeaturesController::clickedEffectsSmoothingRadiobutton(const QObject* sender) {
  SystemInfo& si = *pMySystemInfo;
  // A key other than "1" or "2" leaves both the mode and the panel as they are, though StartUpdate
  // still runs.
  if (const auto mode = choiceOfKey(sender, 2)) {
    si.iSmoothMode = *mode;
    updateSmoothEffectsUI();
  }
  si.StartUpdate();
}

// Handles a move of any of the four smoothing sliders by storing the positions of all of them;
// those that did not move just write their present position again.
void ProFeaturesController::effectsSmoothingSlider() {
  SystemInfo& si = *pMySystemInfo;
  Ui::MyEffectsSmoothPanel& sm = *smooth_;
  si.iColorDelta = sm.sliderSmoothColorDelta->value();
  si.iNumberOfSamples = sm.sliderSmoothNumberOfSamples->value();
  si.iRedRequired = sm.sliderSmoothRedRequired->value();
  si.iMakeup = sm.sliderSmoothMakeup->value();
  // All four positions must be stored before this call, because it sets the sliders from the
  // settings. Called earlier, it could put an old value back on a slider that had not been read
  // yet.
  updateSmoothEffectsUI();
  si.StartUpdate();
}

void ProFeaturesController::checkButtonSmoothingAddNoiseClicked() {
  // Kept as the number 1 or 0 rather than as a bool; updateSmoothEffectsUI turns it back by
  // testing for non-zero.
  pMySystemInfo->iSmoothNoise = isOn(smooth_->checkButtonSmoothingAddNoise) ? 1 : 0;
  pMySystemInfo->StartUpdate();
}

void ProFeaturesController::checkButtonSmoothingBlendImageClicked() {
  pMySystemInfo->bSmoothBlendOrg = isOn(smooth_->checkButtonSmoothingBlendImage) ? 1 : 0;
  pMySystemInfo->StartUpdate();
}

void ProFeaturesController::showSkinClicked() {
  pMySystemInfo->bShowSkinSelection = isOn(smooth_->checkboxShowSkin) ? 1 : 0;
  pMySystemInfo->StartUpdate();
}

void ProFeaturesController::computeSkinColorClicked() {
  pMySystemInfo->bComputeSkinColor = isOn(smooth_->checkboxComputeColor);
  pMySystemInfo->StartUpdate();
}

// ---- Green guard ----

void ProFeaturesController::clickedGreenGuardSettingButton() {
  const SystemInfo& si = *pMySystemInfo;
  Ui::myGreenGuardPanel& gg = *greenGuard_;
  showValue(gg.sliderBackgroundGreen, si.iSliderBackgroundGreen);
  showValue(gg.sliderGreenShirtProtection, si.iSliderShirtProtection);
  showValue(gg.sliderGreenProtectionRadius, si.iSliderProtectionRadius);
  const std::array<QAbstractButton*, 3> modes{gg.radioNoGreenProtection, gg.radioProtectInsideGreen,
                                              gg.radioProtectShirt};
  // The stored mode counts from 0 and the cells from 1, so mode 2, the shirt protection, selects
  // the third cell.
  showChoice(modes, cellOfChoice(modes, si.iGreenProtectMode + 1));
  showChecked(gg.checkBoxRemoveInsideGreen, si.bRemoveInsideBaseGreen);
  // The display itself stays as it is until the box is clicked or the panel is closed.
  showChecked(gg.checkboxShowProtectedArea, false);
  setEffectPanelOpen(*myGreenGuardPanel, true);
}

void ProFeaturesController::clickedGreenGuardSettingsDone() {
  // The display of the protected area belongs to the open panel. Clearing it here matches the box,
  // which is shown unchecked the next time the panel opens.
  pMySystemInfo->bShowGreenProtection = false;
  setEffectPanelOpen(*myGreenGuardPanel, false);
}

void ProFeaturesController::checkedShowProtectedAreas() {
  pMySystemInfo->bShowGreenProtection = isOn(greenGuard_->checkboxShowProtectedArea);
  pMySystemInfo->StartUpdate();
}

// Despite its name this is connected to valueChanged, so it follows the slider's value and not a
// click. The same holds for the next two slider handlers.
void ProFeaturesController::clickedBackgroundGreenSlider() {
  pMySystemInfo->iSliderBackgroundGreen = greenGuard_->sliderBackgroundGreen->value();
  pMySystemInfo->StartUpdate();
}

void ProFeaturesController::clickedShirtSelectionSlider() {
  pMySystemInfo->iSliderShirtProtection = greenGuard_->sliderGreenShirtProtection->value();
  pMySystemInfo->StartUpdate();
}

void ProFeaturesController::clickedProtectInsideGreenSlider() {
  pMySystemInfo->iSliderProtectionRadius = greenGuard_->sliderGreenProtectionRadius->value();
  pMySystemInfo->StartUpdate();
}

void ProFeaturesController::removeInsideGreenChecked() {
  pMySystemInfo->bRemoveInsideBaseGreen = isOn(greenGuard_->checkBoxRemoveInsideGreen);
  pMySystemInfo->StartUpdate();
}

void ProFeaturesController::radioGreenGuardChanged(const QObject* sender) {
  SystemInfo& si = *pMySystemInfo;
  // A key outside "1" to "3" keeps the stored mode. The status text below is then set from that
  // kept mode, so the two agree in either case.
  if (const auto mode = choiceOfKey(sender, 3)) si.iGreenProtectMode = *mode;
  setGreenGuardStatusVisible(si.iGreenProtectMode != 0);
  si.StartUpdate();
}

// The status text sits in the main window and not in the green guard panel, so it can still be
// seen once that panel is closed.
void ProFeaturesController::setGreenGuardStatusVisible(bool visible) { ui.textGreenGuardStatus->setVisible(visible); }

// ---- Global smoothing ----

void ProFeaturesController::clickedGlobalSmoothing() {
  // The controls are set before the panel opens, so it does not first appear with old values.
  showGlobalSmoothing();
  setEffectPanelOpen(*myGlobalSmoothingPanel, true);
}

void ProFeaturesController::showGlobalSmoothing() {
  const SystemInfo& si = *pMySystemInfo;
  Ui::myGlobalSmoothingPanel& gs = *globalSmoothing_;
  const std::array<QAbstractButton*, 3> modes{gs.radioNoGlobalSmoothing, gs.radioForegroundGlobalSmoothing,
                                              gs.radioOutputSmoothing};
  // Stored modes 0, 1 and 2 stand for none, foreground and output; one is added to reach the cell,
  // as in the other groups.
  showChoice(modes, cellOfChoice(modes, si.iGlobalSmoothingMode + 1));
  showValue(gs.sliderGlobalSmoothing, si.iGlobalSmoothingLambda);
}

void ProFeaturesController::clickedGlobalSmoothingDone() { setEffectPanelOpen(*myGlobalSmoothingPanel, false); }

void ProFeaturesController::sliderGlobalSmoothing() {
  SystemInfo& si = *pMySystemInfo;
  si.iGlobalSmoothingLambda = globalSmoothing_->sliderGlobalSmoothing->value();
  // The flag is set before StartUpdate so that it is already in place for the update that follows.
  // pForegroundBitmapInfo must point to an object by the time this slider can move.
  si.pForegroundBitmapInfo->bScaleChange = true;
  si.StartUpdate();
}

void ProFeaturesController::clickedRadioGlobalSmoothing(const QObject* sender) {
  SystemInfo& si = *pMySystemInfo;
  // Stores 0 to 2 for the keys "1" to "3". Any other key keeps the mode, but the scale flag is
  // still set and the update still started.
  if (const auto mode = choiceOfKey(sender, 3)) si.iGlobalSmoothingMode = *mode;
  si.pForegroundBitmapInfo->bScaleChange = true;
  si.StartUpdate();
}

// ---- Star filter ----

void ProFeaturesController::clickedStarFilter() {
  showStarFilter();
  setEffectPanelOpen(*myStarFilterPanel, true);
}

// Shows each star setting without storing any. Filling the two edit boxes with setText does not
// emit editingFinished, so their handlers do not run from here.
void ProFeaturesController::showStarFilter() {
  const SystemInfo& si = *pMySystemInfo;
  Ui::myStarFilterPanel& st = *star_;
  showChecked(st.checkboxTurnOnStarFilter, si.bStarFilerTurnOn);
  showChecked(st.checkboxShowSelectedLightSource, si.bStarFilterShowSelected);
  showValue(st.sliderSelectBrightLightSource, si.iStarFilterBrightLightThreshold);
  showValue(st.sliderWidthOfStar, si.iStarFilterWidth);
  showValue(st.sliderSizeOfStar, si.iStarFilterSize);
  showValue(st.sliderMaximumLightArea, si.iStarFilterMaxArea);
  st.editboxNumberOfPoints->setText(QString::number(si.iStarFilterNumberOfPoints));
  st.editboxStartingAngle->setText(QString::number(si.iStarFilterStartingAngle));
}

// Closing hides the panel and leaves the settings alone; a star filter that is on stays on.
void ProFeaturesController::clickedDone() { setEffectPanelOpen(*myStarFilterPanel, false); }

void ProFeaturesController::clickedTurnOnStarFilter() {
  pMySystemInfo->bStarFilerTurnOn = isOn(star_->checkboxTurnOnStarFilter);
  pMySystemInfo->StartUpdate();
}

void ProFeaturesController::clickedShowSelectedBrightLights() {
  pMySystemInfo->bStarFilterShowSelected = isOn(star_->checkboxShowSelectedLightSource);
  pMySystemInfo->StartUpdate();
}

// Each star slider has its own handler that writes a single field, unlike the skin smoothing
// sliders, so a move of one does not write the others.
void ProFeaturesController::sliderBrightLightSourceChanged() {
  pMySystemInfo->iStarFilterBrightLightThreshold = star_->sliderSelectBrightLightSource->value();
  pMySystemInfo->StartUpdate();
}

void ProFeaturesController::sliderSelectedMaximumLightAreaChanged() {
  pMySystemInfo->iStarFilterMaxArea = star_->sliderMaximumLightArea->value();
  pMySystemInfo->StartUpdate();
}

void ProFeaturesController::sliderSizeOfStarChanged() {
  pMySystemInfo->iStarFilterSize = star_->sliderSizeOfStar->value();
  pMySystemInfo->StartUpdate();
}

void ProFeaturesController::sliderWidthOfStarChanged() {
  pMySystemInfo->iStarFilterWidth = star_->sliderWidthOfStar->value();
  pMySystemInfo->StartUpdate();
}

void ProFeaturesController::editNumberOfPointsChanged() {
  // What is stored is the value typedStarNumber returns, not the raw text, and the box may have
  // been rewritten to that value by then.
  pMySystemInfo->iStarFilterNumberOfPoints = typedStarNumber(star_->editboxNumberOfPoints);
  pMySystemInfo->StartUpdate();
}

void ProFeaturesController::editStartingAngle() {
  // Goes through the same limits as the number of points, those of ranges::kSlider, not a range of
  // its own for angles.
  pMySystemInfo->iStarFilterStartingAngle = typedStarNumber(star_->editboxStartingAngle);
  pMySystemInfo->StartUpdate();
}

}  // namespace plovik
