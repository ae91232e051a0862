/*
 * Ties five colour sliders to fields of the active layer through the table sliders_. A moved
 * slider stores all five and requests a pass, while a reset zeroes the fields and then shows them.
 * showColor() refreshes the sliders and the layer choice without asking for a pass.
 */
#include "ui/control/ColorPage.h"

#include "ui_ColorPage.h"

namespace plovik {

ColorPage::ColorPage(QWidget* parent) : AdjustmentPage(parent), ui_(std::make_unique<Ui::ColorPage>()) {
  ui_->setupUi(this);
  // Cooling is offset alike on both layers, so a value survives any number of layer switches.
  sliders_ = {{{ui_->sliderRedDelta, &BitmapInfo::iRedDelta, 200},
               {ui_->sliderBlueDelta, &BitmapInfo::iBlueDelta, 200},
               {ui_->sliderGreenDelta, &BitmapInfo::iGreenDelta, 200},
               {ui_->sliderCooling, &BitmapInfo::iHueSlider, 180},
               {ui_->sliderWarming, &BitmapInfo::iVibrance, 0}}};
  for (const auto& f : sliders_) connect(f.slider, &QSlider::valueChanged, this, &ColorPage::colorSliders);
  connect(ui_->buttonColorReset, &QPushButton::clicked, this, &ColorPage::colorReset);
  bindLayerCells(ui_->bColorForegroundRadiobutton, ui_->bColorBackgroundRadiobutton);
}

ColorPage::~ColorPage() = default;

void ColorPage::colorSliders() {
  storeSliders<BitmapInfo>(sliders_, activeLayer());
  composition().StartUpdate();
}

void ColorPage::colorReset() {
  BitmapInfo& layer = activeLayer();
  // All five fields are neutral at 0, whatever offset their sliders carry; showing them afterwards
  // puts each slider at its own resting place.
  layer.iRedDelta = layer.iBlueDelta = layer.iGreenDelta = layer.iHueSlider = layer.iVibrance = 0;
  updateColorUI();
}

void ColorPage::updateColorUI() {
  showColor();
  composition().StartUpdate();
}

void ColorPage::showColor() {
  showSliders<BitmapInfo>(sliders_, activeLayer());
  showActiveLayer(ui_->bColorForegroundRadiobutton, ui_->bColorBackgroundRadiobutton);
}

}  // namespace plovik
