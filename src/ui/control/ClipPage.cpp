/*
 * Ties four sliders to the composition's clip margins through the table sliders_. A moved slider
 * stores all four margins and requests a pass; a reset zeroes the margins first, and
 * updateClipUI() then shows them and requests the pass.
 */
#include "ui/control/ClipPage.h"

#include "ui_ClipPage.h"

namespace plovik {

ClipPage::ClipPage(QWidget* parent) : AdjustmentPage(parent), ui_(std::make_unique<Ui::ClipPage>()) {
  ui_->setupUi(this);
  // The table holds the widgets' addresses, so setupUi() must have created them before this line.
  sliders_ = {{{ui_->sliderClipTop, &SystemInfo::iSliderClipTop, 0},
               {ui_->sliderClipBottom, &SystemInfo::iSliderClipBottom, 0},
               {ui_->sliderClipRight, &SystemInfo::iSliderClipRight, 0},
               {ui_->sliderClipLeft, &SystemInfo::iSliderClipLeft, 0}}};
  for (const auto& f : sliders_) connect(f.slider, &QSlider::valueChanged, this, &ClipPage::clipSliders);
  connect(ui_->buttonClipReset, &QPushButton::clicked, this, &ClipPage::clipReset);
}

ClipPage::~ClipPage() = default;

void ClipPage::clipSliders() {
  storeSliders<SystemInfo>(sliders_, composition());
  composition().StartUpdate();
}

void ClipPage::clipReset() {
  SystemInfo& si = composition();
  si.iSliderClipTop = si.iSliderClipBottom = si.iSliderClipRight = si.iSliderClipLeft = 0;
  updateClipUI();
}

void ClipPage::updateClipUI() {
  showSliders<SystemInfo>(sliders_, composition());
  composition().StartUpdate();
}

}  // namespace plovik
