/*
 * Carries the keying sliders and view options to the composition and back. User input stores the
 * whole page and turns bEZCombine off, while a reset stores fixed values and turns it on. Both
 * then send ezCombineChanged, which refreshes the macro page and through it updateCombineUI here.
 * That round trip ends there because the show helpers block the controls' signals; otherwise a
 * refresh would land in combineSliders and turn bEZCombine off again.
 */
#include "ui/control/KeyingManualPage.h"

#include "model/looks/KeyingMacro.h"
#include "ui_KeyingManualPage.h"

namespace plovik {

KeyingManualPage::KeyingManualPage(QWidget* parent)
    : AdjustmentPage(parent), ui_(std::make_unique<Ui::KeyingManualPage>()) {
  ui_->setupUi(this);
  // Storing and showing both walk this table, so a slider cannot be written to one field and read
  // from another.
  sliders_ = {{{ui_->sliderRemoveGreenAreas, &BitmapInfo::sliderRemoveGreenAreas},
               {ui_->sliderRestoredDarkAreas, &BitmapInfo::sliderRestoredDarkAreas},
               {ui_->sliderWhiteAdjust, &BitmapInfo::sliderWhiteAdjust},
               {ui_->sliderGreenTintAreas, &BitmapInfo::sliderGreenTintAreas},
               {ui_->sliderTransparentcyAdjustment, &BitmapInfo::sliderTransparentcyAdjustment},
               {ui_->sliderWhiteBalance, &BitmapInfo::sliderWhiteBalance},
               {ui_->sliderAdjustBaseGreen, &BitmapInfo::sliderAdjustBaseGreen}}};
  // Connected after setupUi, so the ranges and values the form sets do not run combineSliders.
  for (const auto& f : sliders_)
    connect(f.slider, &QSlider::valueChanged, this, &KeyingManualPage::combineSliders);
  for (QAbstractButton* box : {ui_->bShowOrgImage, ui_->bShowSelectedAreas, ui_->bShowBright})
    connect(box, &QAbstractButton::clicked, this, &KeyingManualPage::combineSliders);
  connect(ui_->buttonCombineReset, &QPushButton::clicked, this, &KeyingManualPage::combineReset);
}

KeyingManualPage::~KeyingManualPage() = default;

QCheckBox* KeyingManualPage::plvSaveOption() const { return ui_->checkboxPLVSaveOption; }

void KeyingManualPage::combineSliders() {
  SystemInfo& si = composition();
  BitmapInfo& combined = *si.pCombinedBitmapInfo;
  // Everything is stored before the signal below. Its round trip shows the stored values on this
  // page again, and would put the old ones over the user's move.
  storeSliders<BitmapInfo>(sliders_, combined);
  si.bShowOrgImage = ui_->bShowOrgImage->isChecked();
  si.bShowBright = ui_->bShowBright->isChecked();
  combined.bShowSelectedAreas = ui_->bShowSelectedAreas->isChecked();
  si.bEZCombine = false;
  emit ezCombineChanged();
  si.StartUpdate();
}

void KeyingManualPage::combineReset() {
  SystemInfo& si = composition();
  BitmapInfo& combined = *si.pCombinedBitmapInfo;
  KeyingValues{.sliderAdjustBaseGreen = 100,
               .sliderRemoveGreenAreas = 100,
               .sliderRestoredDarkAreas = 60,
               .sliderWhiteAdjust = 40,
               .sliderGreenTintAreas = 100,
               .sliderTransparentcyAdjustment = 100,
               .sliderWhiteBalance = 100}
      .storeInto(combined);
  si.bShowOrgImage = si.bShowBright = false;
  combined.bShowSelectedAreas = false;
  // Set before the signal, since the macro page enables its controls from this flag.
  si.bEZCombine = true;
  emit ezCombineChanged();
  // Shows the reset values and requests the pass, so combineReset needs no StartUpdate of its own.
  updateCombineUI();
}

void KeyingManualPage::updateCombineUI() {
  SystemInfo& si = composition();
  showSliders<BitmapInfo>(sliders_, *si.pCombinedBitmapInfo);
  showChecked(ui_->bShowOrgImage, si.bShowOrgImage);
  showChecked(ui_->bShowSelectedAreas, si.pCombinedBitmapInfo->bShowSelectedAreas);
  showChecked(ui_->bShowBright, si.bShowBright);
  // Without project information the option shows as off.
  showChecked(ui_->checkboxPLVSaveOption, si.oPLVInfo && si.oPLVInfo->bAutoPLVSave);
  si.StartUpdate();
}

}  // namespace plovik
