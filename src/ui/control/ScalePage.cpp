/*
 * Applies a zoom factor to the active layer and keeps the page's controls in step with it. A
 * slider move or a reset writes the layer's fields first, marks the scale as changed and then
 * calls StartUpdate. Refreshing goes the other way, from the layer to the controls, through tasks
 * posted to the main thread.
 */
#include "ui/control/ScalePage.h"

#include "platform/MainThread.h"
#include "ui/control/LayerSliderConversions.h"
#include "ui/control/PanelControls.h"
#include "ui_ScalePage.h"

namespace plovik {

ScalePage::ScalePage(QWidget* parent) : AdjustmentPage(parent), ui_(std::make_unique<Ui::ScalePage>()) {
  ui_->setupUi(this);
  connect(ui_->sliderScale, &QSlider::valueChanged, this, &ScalePage::scaleSliders);
  connect(ui_->buttonScaleReset, &QPushButton::clicked, this, &ScalePage::scaleReset);
  bindLayerCells(ui_->bScaleForegroundRadiobutton, ui_->bScaleBackgroundRadiobutton);
}

ScalePage::~ScalePage() = default;

void ScalePage::setScaleView(QWidget* view) {
  scaleView_ = view;
  ui_->scaleViewHolderLayout->addWidget(view);
}

void ScalePage::scaleSliders() {
  BitmapInfo& layer = activeLayer();
  layer.fScale = scaleFromSlider(scaledValue(ui_->sliderScale, kScaleSliderSteps));
  layer.bScaleChange = true;
  redrawScaleView();
  composition().StartUpdate();
}

// Clears the placement offsets along with the scale, so the layer returns to factor 1.0 at offset
// 0, 0.
void ScalePage::scaleReset() {
  BitmapInfo& layer = activeLayer();
  layer.iOrgXoff = layer.iOrgYoff = 0;
  layer.fScale = 1.0;
  layer.bScaleChange = true;
  updateScaleUI();
  composition().StartUpdate();
}

void ScalePage::updateScaleUI() {
  const bool foreground = foregroundActive();
  // A posted task can outlive the page; the QPointer then reads null and the task does nothing.
  const QPointer<ScalePage> self(this);
  postToMain([self, foreground] {
    if (self) self->showScale(foreground);
  });
  postToMain([self] {
    if (self) self->redrawScaleView();
  });
}

void ScalePage::showScale(bool foreground) {
  const SystemInfo& si = composition();
  const BitmapInfo& layer = foreground ? *si.pForegroundBitmapInfo : *si.pBackgroundBitmapInfo;
  showChoice({ui_->bScaleForegroundRadiobutton, ui_->bScaleBackgroundRadiobutton},
             foreground ? ui_->bScaleForegroundRadiobutton : ui_->bScaleBackgroundRadiobutton);
  showScaledValue(ui_->sliderScale, sliderForScale(layer.fScale), kScaleSliderSteps);
}

void ScalePage::redrawScaleView() {
  if (scaleView_) scaleView_->update();
}

}  // namespace plovik
