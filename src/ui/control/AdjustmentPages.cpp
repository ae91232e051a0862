/*
 * Creates the seven adjustment pages, merges their layer clicks into one pair of signals and
 * passes refresh calls on to them. The pages start without a parent, and a widget that adopts one
 * then owns it. setSystemInfo has to come before the refreshers, because each page's composition
 * pointer starts null.
 */
#include "ui/control/AdjustmentPages.h"

namespace plovik {

AdjustmentPages::AdjustmentPages(QObject* parent)
    : QObject(parent),
      brightness_(new BrightnessPage),
      color_(new ColorPage),
      scale_(new ScalePage),
      rotation_(new RotationPage),
      clip_(new ClipPage),
      macro_(new KeyingMacroPage),
      manual_(new KeyingManualPage) {
  for (int item = 0; item < kAdjustmentItemCount; ++item) {
    // The cast holds because every item from 0 to 6 maps to a class derived from AdjustmentPage.
    auto* page = static_cast<AdjustmentPage*>(pageForItem(item));
    connect(page, &AdjustmentPage::foregroundChosen, this, &AdjustmentPages::foregroundChosen);
    connect(page, &AdjustmentPage::backgroundChosen, this, &AdjustmentPages::backgroundChosen);
  }
  // Each keying page's signal runs the other's refresher, so the two pages stay in step.
  connect(macro_, &KeyingMacroPage::ezCombineUIUpdated, manual_, &KeyingManualPage::updateCombineUI);
  connect(manual_, &KeyingManualPage::ezCombineChanged, macro_, &KeyingMacroPage::updateEzCombineUI);
}

AdjustmentPages::~AdjustmentPages() {
  // A QPointer reads null once an adopting widget has deleted its page, and a page that still has
  // a parent is left to it, so none is deleted twice.
  for (int item = 0; item < kAdjustmentItemCount; ++item)
    if (QWidget* page = pageForItem(item); page && !page->parent()) delete page;
}

void AdjustmentPages::setSystemInfo(SystemInfo& composition) {
  for (int item = 0; item < kAdjustmentItemCount; ++item)
    static_cast<AdjustmentPage*>(pageForItem(item))->setSystemInfo(composition);
}

void AdjustmentPages::setScaleView(QWidget* view) { scale_->setScaleView(view); }

QWidget* AdjustmentPages::pageForItem(int item) const {
  switch (item) {
    case kKeyingMacroItem:
      return macro_;
    case kKeyingManualItem:
      return manual_;
    case kBrightnessItem:
      return brightness_;
    case kColorItem:
      return color_;
    case kScaleItem:
      return scale_;
    case kRotationItem:
      return rotation_;
    case kClipItem:
      return clip_;
    default:
      return nullptr;
  }
}

void AdjustmentPages::UpdateAllUI() {
  color_->updateColorUI();
  brightness_->updateBrightnessUI();
  scale_->updateScaleUI();
  clip_->updateClipUI();
  macro_->updateEzCombineUI();
  manual_->updateCombineUI();
  rotation_->updateRotationUI();
}

void AdjustmentPages::refreshLayerPages() {
  brightness_->updateBrightnessUI();
  color_->updateColorUI();
  scale_->updateScaleUI();
  rotation_->updateRotationUI();
}

void AdjustmentPages::showLayerLooks() {
  brightness_->showBrightness();
  color_->showColor();
}

void AdjustmentPages::updateScaleUI() { scale_->updateScaleUI(); }

}  // namespace plovik
