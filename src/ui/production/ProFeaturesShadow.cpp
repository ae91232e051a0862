// The cast-shadow page of the production controller.
#include <QAbstractButton>
#include <QLabel>
#include <QSlider>
#include <climits>

#include "ui/production/ProFeaturesController.h"
#include "ui_ControlPickerWindow.h"

namespace plovik {

namespace {

// A preset leaves a field whose column holds this as it was.
constexpr int kKeep = INT_MIN;

// Ties one setting to its value in each of the four presets. The field is a pointer to member, so
// a single loop can write any of the settings into the SystemInfo it is given.
struct PresetRow {
  Relaxed<int> SystemInfo::*field;
  // The position in this array is the PresetColumn number, so a change of order must be made in
  // both places and in every row.
  std::array<int, 4> values;  // wall, floor, floor and wall, none
};

using S = SystemInfo;
// In the iSliderShadowBase row, for example, the floor preset writes 520, floor and wall writes
// 600, and the other two leave the slider's setting alone. The declared size must match the number
// of rows: a missing row would be filled with a null member pointer and zeros, and
// applyShadowPreset would write through it.
constexpr std::array<PresetRow, 15> kShadowPresets{{
    {&S::iHaveShadow, {5, 2, 3, 1}},
    {&S::bCheckShowBaseline, {0, 1, 1, kKeep}},
    {&S::iSliderShadowRightLeft, {550, 500, 500, kKeep}},
    {&S::iSliderShadowUpDown, {480, 500, 500, kKeep}},
    {&S::iSliderShadowBase, {kKeep, 520, 600, kKeep}},
    {&S::iSliderFloorBaseAngle, {kKeep, 500, 500, kKeep}},
    {&S::iSliderShadowBlack, {20, 20, 20, kKeep}},
    {&S::iSliderFloorSkew, {kKeep, 525, 700, kKeep}},
    {&S::iSliderShadowScale, {520, 300, 500, kKeep}},
    {&S::iSliderShadowTransparency, {500, 500, 500, kKeep}},
    {&S::iSliderShadowBlur, {300, 250, 250, kKeep}},
    {&S::iSliderVRoomRight, {0, 1000, 300, kKeep}},
    {&S::iSliderVRoomLeft, {0, 1000, 300, kKeep}},
    {&S::iSliderVRoomTransparency, {0, 0, 800, kKeep}},
    {&S::iCheckShadowBehind, {1, 1, kKeep, kKeep}},
}};

// Unscoped, so that the names convert to the int that applyShadowPreset takes.
enum PresetColumn { kWall = 0, kFloor = 1, kFloorAndWall = 2, kNone = 3 };

}  // namespace

void ProFeaturesController::disableAllShadowControls() {
  for (const auto& f : shadowSliders_) f.slider->setEnabled(false);
  ui.buttonShadowBehind->setEnabled(false);
}

void ProFeaturesController::updateShadowEffectsUI() {
  const SystemInfo& si = *pMySystemInfo;
  ui.textShadowType->setText("No Shadow Active");
  // Everything is switched off first, so each case below names just the controls its shadow type
  // uses and none stays enabled from the previous type.
  disableAllShadowControls();
  const auto enable = [](std::initializer_list<QWidget*> controls) {
    for (QWidget* control : controls) control->setEnabled(true);
  };
  // These are the numbers that the iHaveShadow row of the presets writes. The value 1, written by
  // removeShadow, reaches the default and keeps the "No Shadow Active" text with all controls
  // disabled.
  switch (si.iHaveShadow) {
    case 2:
      ui.textShadowType->setText("Floor Shadow");
      enable({ui.sliderShadowRightLeft, ui.sliderShadowUpDown, ui.sliderShadowBase, ui.sliderFloorBaseAngle,
              ui.sliderShadowBlack, ui.sliderFloorSkew, ui.sliderShadowScale, ui.sliderShadowTransparency,
              ui.sliderShadowBlur, ui.buttonShadowBehind});
      break;
    case 3:
      ui.textShadowType->setText("Wall and Floor Shadow");
      for (const auto& f : shadowSliders_) f.slider->setEnabled(true);
      ui.buttonShadowBehind->setEnabled(true);
      break;
    case 5:
      ui.textShadowType->setText("Wall Shadow");
      enable({ui.sliderShadowRightLeft, ui.sliderShadowUpDown, ui.sliderShadowScale,
              ui.sliderShadowTransparency, ui.sliderShadowBlur, ui.sliderShadowBlack});
      break;
    default:
      break;
  }
  // Disabled sliders are given their stored values too.
  showSliders<SystemInfo>(shadowSliders_, si);
  showChecked(ui.buttonShadowBehind, si.iCheckShadowBehind != 0);
}

void ProFeaturesController::shadowEffectsSliders() {
  storeSliders<SystemInfo>(shadowSliders_, *pMySystemInfo);
  redrawBackground();
}

void ProFeaturesController::buttonShadowBehindClicked() {
  pMySystemInfo->iCheckShadowBehind = ui.buttonShadowBehind->isChecked() ? 1 : 0;
  redrawBackground();
}

// The column must be 0 to 3, because it indexes the row unchecked.
void ProFeaturesController::applyShadowPreset(int column) {
  SystemInfo& si = *pMySystemInfo;
  for (const PresetRow& row : kShadowPresets) {
    const int value = row.values[static_cast<std::size_t>(column)];
    if (value != kKeep) si.*row.field = value;
  }
  // Comes after the loop because it reads back the settings just written.
  updateShadowEffectsUI();
  redrawBackground();
}

void ProFeaturesController::buttonWall() {
  ui.textShadowType->setText("Wall Shadow");
  applyShadowPreset(kWall);
}

void ProFeaturesController::buttonFloor() {
  ui.sliderFloorSkew->setVisible(true);
  applyShadowPreset(kFloor);
}

void ProFeaturesController::buttonFloorAndWall() { applyShadowPreset(kFloorAndWall); }

// Writes 1 to iHaveShadow and nothing else, since the rest of that column is kKeep; the slider
// settings survive the removal.
void ProFeaturesController::removeShadow() { applyShadowPreset(kNone); }

}  // namespace plovik
