/*
 * Sets the rotation, tilt and horizontal flip of the foreground and background layers. Handlers
 * write the layer's fields, raise its bOrgFileChange and then call StartUpdate, so the request
 * comes after the values it is for. Two groups of cells belong to fixed layers and a third to the
 * active one. The third shows the same fRotate as one of the others, so a rotation click redraws
 * all the groups through updateRotationUI.
 */
#include "ui/control/RotationPage.h"

#include "ui/control/LayerSliderConversions.h"
#include "ui/control/PanelControls.h"
#include "ui_RotationPage.h"

namespace plovik {

namespace {

enum class RotatedLayer { kForeground, kBackground, kActive };

struct RotationKey {
  const char* key;
  RotatedLayer layer;
  double angle;
};

// The keys must match the keyEquivalent properties in the form. The angle 180 is offered for the
// active layer only.
constexpr RotationKey kRotationKeys[] = {
    {"1", RotatedLayer::kForeground, 0},   {"2", RotatedLayer::kForeground, 90},
    {"3", RotatedLayer::kForeground, 270}, {"4", RotatedLayer::kBackground, 0},
    {"5", RotatedLayer::kBackground, 90},  {"6", RotatedLayer::kBackground, 270},
    {"7", RotatedLayer::kActive, 0},       {"8", RotatedLayer::kActive, 90},
    {"9", RotatedLayer::kActive, 180},     {"a", RotatedLayer::kActive, 270},
};

}  // namespace

RotationPage::RotationPage(QWidget* parent)
    : AdjustmentPage(parent), ui_(std::make_unique<Ui::RotationPage>()) {
  ui_->setupUi(this);
  // Each cell is paired with the angle it shows, which showAngle compares with the layer's
  // rotation. A foreground layer turned to 180 through the active group lights no cell in this
  // group.
  foregroundCells_ = {{{0, ui_->b0ForegroundRadiobuttonFP},
                       {90, ui_->b90ForegroundRadiobuttonFP},
                       {270, ui_->b270ForegroundRadiobuttonFP}}};
  backgroundCells_ = {{{0, ui_->b0BackgroundRadiobuttonFP},
                       {90, ui_->b90BackgroundRadiobuttonFP},
                       {270, ui_->b270BackgroundRadiobuttonFP}}};
  activeCells_ = {{{0, ui_->b0Radiobutton},
                   {90, ui_->b90Radiobutton},
                   {180, ui_->b180Radiobutton},
                   {270, ui_->b270Radiobutton}}};
  // Spans let one loop walk groups of different lengths. The lambda copies the cell pointer, so it
  // does not depend on the loop variable.
  for (auto group : {std::span<const AngleCell>(foregroundCells_),
                     std::span<const AngleCell>(backgroundCells_), std::span<const AngleCell>(activeCells_)})
    for (const AngleCell& c : group)
      connect(c.cell, &QAbstractButton::clicked, this,
              [this, cell = c.cell] { clickedRotationRadiobutton(cell); });
  connect(ui_->sliderTilt, &QSlider::valueChanged, this, &RotationPage::tiltSlider);
  connect(ui_->bFlipButton, &QAbstractButton::clicked, this, &RotationPage::clickedFlipButton);
  connect(ui_->buttonRotationReset, &QPushButton::clicked, this, &RotationPage::rotationReset);
  bindLayerCells(ui_->bRotateForegroundRadiobutton, ui_->bRotateBackgroundRadiobutton);
}

RotationPage::~RotationPage() = default;

void RotationPage::clickedRotationRadiobutton(QAbstractButton* sender) {
  SystemInfo& si = composition();
  const QString key = keyEquivalent(sender);
  for (const RotationKey& entry : kRotationKeys) {
    if (key != QLatin1String(entry.key)) continue;
    // The active layer is looked up at the time of the click. With the background active, key "8"
    // stores 90 there, and the redraw lights the 90 cell in both the background and the active
    // group.
    BitmapInfo& layer = entry.layer == RotatedLayer::kForeground   ? *si.pForegroundBitmapInfo
                        : entry.layer == RotatedLayer::kBackground ? *si.pBackgroundBitmapInfo
                                                                   : activeLayer();
    layer.fRotate = entry.angle;
    layer.bOrgFileChange = true;
    break;
  }
  // The active layer is marked as well, even when the key named the other layer or matched no
  // entry.
  activeLayer().bOrgFileChange = true;
  updateRotationUI();
  si.StartUpdate();
}

void RotationPage::tiltSlider() {
  BitmapInfo& layer = activeLayer();
  // Position 925 reads as 92.5 and gives a tilt of 2.5; position 900 is no tilt.
  layer.fTilt = tiltFromSlider(scaledValue(ui_->sliderTilt, kTiltSliderSteps));
  layer.bOrgFileChange = true;
  composition().StartUpdate();
}

void RotationPage::clickedFlipButton() {
  BitmapInfo& layer = activeLayer();
  // A checkable button has already changed state when clicked is sent, so this reads the new
  // state.
  layer.bFlipHorz = ui_->bFlipButton->isChecked();
  layer.bOrgFileChange = true;
  composition().StartUpdate();
}

void RotationPage::rotationReset() {
  BitmapInfo& layer = activeLayer();
  layer.bOrgFileChange = true;
  layer.bFlipHorz = false;
  layer.fRotate = 0;
  layer.fTilt = 0;
  // The slider is moved with its signals blocked, so the reset does not also run tiltSlider.
  updateRotationUI();
  composition().StartUpdate();
}

void RotationPage::showAngle(std::span<const AngleCell> cells, double rotation) {
  QAbstractButton* on = nullptr;
  for (const AngleCell& c : cells) {
    showChecked(c.cell, false);
    // Exact comparison works because the click handler stores the same whole angles that the cells
    // carry. A rotation between them leaves the group with no cell lit.
    if (c.angle == rotation) on = c.cell;
  }
  if (on) showChecked(on, true);
}

void RotationPage::updateRotationUI() {
  const SystemInfo& si = composition();
  showAngle(foregroundCells_, si.pForegroundBitmapInfo->fRotate);
  showAngle(backgroundCells_, si.pBackgroundBitmapInfo->fRotate);
  const BitmapInfo& layer = activeLayer();
  showChecked(ui_->bFlipButton, layer.bFlipHorz);
  // A tilt of 0 becomes slider value 90 and so position 900. A tilt beyond the slider's range
  // shows at its end, and the stored value stays as it is.
  showScaledValue(ui_->sliderTilt, sliderForTilt(layer.fTilt), kTiltSliderSteps);
  showAngle(activeCells_, layer.fRotate);
  showActiveLayer(ui_->bRotateForegroundRadiobutton, ui_->bRotateBackgroundRadiobutton);
}

}  // namespace plovik
