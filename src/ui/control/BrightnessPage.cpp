/*
 * Ties six sliders to fields of the active layer through one table, sliders_, which is read in
 * both directions. Moving a slider stores the whole table into the layer, refreshes the layer's
 * change flag and requests a pass. A reset goes the other way: it writes the neutral values first
 * and then shows them.
 */
#include "ui/control/BrightnessPage.h"

#include "ui_BrightnessPage.h"

namespace plovik {

namespace {
// Contrast rests at 50 and the other five at 0, so a contrast of 0 counts as a change.
// brightnessReset() must write these same values.
bool allNeutral(const BitmapInfo& layer) {
  return layer.iBrightness == 0 && layer.iContrast == 50 && layer.iBrightnessSat == 0 &&
         layer.iEnhanseShadows == 0 && layer.iReduceHighlights == 0 && layer.iBrightnessSharpen == 0;
}
}  // namespace

BrightnessPage::BrightnessPage(QWidget* parent)
    : AdjustmentPage(parent), ui_(std::make_unique<Ui::BrightnessPage>()) {
  // Creates the widgets that the slider table below points to, so it has to run first.
  ui_->setupUi(this);
  sliders_ = {{{ui_->sliderBrightness, &BitmapInfo::iBrightness, 100},
               {ui_->sliderContrast, &BitmapInfo::iContrast, 0},
               {ui_->sliderBrightnessSat, &BitmapInfo::iBrightnessSat, 100},
               {ui_->sliderEnhanseShadows, &BitmapInfo::iEnhanseShadows, 0},
               {ui_->sliderReduceHighlights, &BitmapInfo::iReduceHighlights, 0},
               {ui_->sliderBrightnessSharpen, &BitmapInfo::iBrightnessSharpen, 0}}};
  for (const auto& f : sliders_)
    connect(f.slider, &QSlider::valueChanged, this, &BrightnessPage::brightnessSliders);
  connect(ui_->buttonBrightnessReset, &QPushButton::clicked, this, &BrightnessPage::brightnessReset);
  bindLayerCells(ui_->bBrightnessForegroundRadiobutton, ui_->bBrightnessBackgroundRadiobutton);
}

BrightnessPage::~BrightnessPage() = default;

void BrightnessPage::brightnessSliders() {
  BitmapInfo& layer = activeLayer();
  storeSliders<BitmapInfo>(sliders_, layer);
  // Worked out again from all six fields, so bringing the last moved slider back to neutral clears
  // the flag.
  layer.bHaveColorChange = !allNeutral(layer);
  composition().StartUpdate();
}

void BrightnessPage::brightnessReset() {
  BitmapInfo& layer = activeLayer();
  layer.iBrightness = 0;
  layer.iContrast = 50;
  layer.iBrightnessSat = layer.iEnhanseShadows = layer.iReduceHighlights = layer.iBrightnessSharpen = 0;
  layer.bHaveColorChange = false;
  updateBrightnessUI();
}

void BrightnessPage::updateBrightnessUI() {
  showBrightness();
  composition().StartUpdate();
}

void BrightnessPage::showBrightness() {
  showSliders<BitmapInfo>(sliders_, activeLayer());
  showActiveLayer(ui_->bBrightnessForegroundRadiobutton, ui_->bBrightnessBackgroundRadiobutton);
}

}  // namespace plovik
