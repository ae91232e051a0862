// The selective-colour and colour-overlay panels of the production controller. Both act on the layer
// that is active at the moment of each action.
#include <QLineEdit>

#include "ui/panels/ColorPanel.h"
#include "ui/production/ProFeaturesEffectForms.h"
#include "ui_ControlPickerWindow.h"

namespace plovik {

namespace {

// A sector's hue, saturation, intensity and contrast when it changes nothing.
constexpr int kNeutralSaturation = 50, kNeutralIntensity = 100, kNeutralContrast = 50;
// Keep-white is one value for the whole layer, not one per sector.
constexpr int kNeutralKeepWhite = 10;

// Index 0 picks the foreground and any other value the background; the pointer for that layer must
// be set. The methods here ask again on each action instead of keeping the reference, because the
// active layer can change between actions.
BitmapInfo& activeLayer(SystemInfo& si) {
  return si.iActiveBitmap == 0 ? *si.pForegroundBitmapInfo : *si.pBackgroundBitmapInfo;
}

// Where a sector's four values start in the layer's table; a hue outside the table names sector 0.
std::size_t sectorStart(int nominalHue) {
  // Integer division maps a range of hues to one sector: 30 and 45 both give sector 1, whose
  // values start at index 4. The range check keeps a stray hue from reaching outside the table.
  const int sector = nominalHue / 30;
  return 4 * static_cast<std::size_t>(sector >= 0 && sector < kSelectiveSectors ? sector : 0);
}

// Writes the four neutral values, with the hue at the sector's own nominal angle: sector 2 fills
// indexes 8 to 11 with 60, 50, 100, 50. The sector is not checked here, so callers must pass one
// from 0 to kSelectiveSectors - 1.
void resetSector(BitmapInfo& layer, int sector) {
  const std::size_t at = 4 * static_cast<std::size_t>(sector);
  layer.iSelectiveHSI[at] = 30 * sector;
  layer.iSelectiveHSI[at + 1] = kNeutralSaturation;
  layer.iSelectiveHSI[at + 2] = kNeutralIntensity;
  layer.iSelectiveHSI[at + 3] = kNeutralContrast;
}

// The sliders of the settings panel each store one value of the selected sector: hue (part 0),
// saturation, intensity, contrast.
void storeSectorValue(SystemInfo& si, int nominalHue, std::size_t part, const QSlider* slider) {
  activeLayer(si).iSelectiveHSI[sectorStart(nominalHue) + part] = slider->value();
}

// Position i must hold the field for hue 30 * i, because setAllSelectiveColorText works out the
// hue from the position.
std::array<QLineEdit*, kSelectiveSectors> sectorTexts(Ui::MySelectiveColorPanel& p) {
  return {p.Hue0Text,   p.Hue30Text,  p.Hue60Text,  p.Hue90Text,  p.Hue120Text, p.Hue150Text,
          p.Hue180Text, p.Hue210Text, p.Hue240Text, p.Hue270Text, p.Hue300Text, p.Hue330Text};
}

// The order matches the parts used by storeSectorValue: hue 0, saturation 1, intensity 2, contrast
// 3. showSectorSettings relies on this when it adds the loop index to the sector's start.
std::array<QSlider*, 4> sectorSliders(Ui::mySelectiveColorSettingsPanel& p) {
  return {p.SlideSelectiveSettingsHue, p.SlideSelectiveSettingsSat, p.SlideSelectiveSettingsInt,
          p.SlideSelectiveSettingsContrast};
}

QColor overlayColor(const BitmapInfo& layer) {
  return byteColor(layer.iOverlayColorRed, layer.iOverlayColorGreen, layer.iOverlayColorBlue);
}

}  // namespace

// Connects the selective-colour, sector-settings and overlay-colour panels. The buttons that open
// the two dialogs sit in the main window's form, the rest in the panels' own forms. Run it once,
// since repeated connections would repeat each action.
void ProFeaturesController::connectColorAdjustmentActions() {
  EffectSettingForms& f = *fx_;
  using P = ProFeaturesController;
  auto click = [this](QAbstractButton* button, void (P::*action)()) {
    connect(button, &QAbstractButton::clicked, this, action);
  };
  auto slide = [this](QSlider* slider, void (P::*action)()) {
    connect(slider, &QSlider::valueChanged, this, action);
  };

  Ui::MySelectiveColorPanel& s = f.selective;
  click(ui.buttonOpenSelectiveColorDialog, &P::openSelectiveColorDialog);
  click(s.buttonCloseSelectiveColorDialog, &P::closeSelectiveColorDialog);
  click(s.buttonSelectiveColorReset, &P::SelectiveColorReset);
  slide(s.SliderSelectiveColorKeepWhite, &P::SliderSelectiveColorWhite);
  const std::array<QAbstractButton*, kSelectiveSectors> edits{
      s.buttonEditHue0,   s.buttonEditHue30,  s.buttonEditHue60,  s.buttonEditHue90,
      s.buttonEditHue120, s.buttonEditHue150, s.buttonEditHue180, s.buttonEditHue210,
      s.buttonEditHue240, s.buttonEditHue270, s.buttonEditHue300, s.buttonEditHue330};
  // The button's position gives its hue, so edits[7] opens hue 210. The hue is computed and
  // captured by value when connecting, and the order of the list must therefore follow the hues.
  for (std::size_t i = 0; i < edits.size(); ++i)
    connect(edits[i], &QAbstractButton::clicked, this, [this, hue = 30 * static_cast<int>(i)] { EditHue(hue); });

  Ui::mySelectiveColorSettingsPanel& st = f.selectiveSettings;
  slide(st.SlideSelectiveSettingsHue, &P::SliderSelectiveColorHueChange);
  slide(st.SlideSelectiveSettingsSat, &P::SliderSelectiveColorSatChange);
  slide(st.SlideSelectiveSettingsInt, &P::SliderSelectiveColorIntChange);
  slide(st.SlideSelectiveSettingsContrast, &P::SliderSelectiveColorContrastChange);
  click(st.buttonSelectiveColorSettingsReset, &P::SelectiveColorSettingsReset);
  click(st.buttonSelectiveColorSettingsDone, &P::SelectiveColorSettingsDone);

  Ui::MyOverlayColorPanel& o = f.overlayColor;
  click(ui.buttonOpenOverlayColorDialog, &P::openOverlayColorDialog);
  click(o.buttonCloseOverlayColorPanel, &P::closeOverlayColorPanel);
  slide(o.SliderOvelayColorPercent, &P::SliderOverlayColorPercentChange);
  // The starting colour is read at the click. The callback looks up the active layer again, so a
  // colour chosen after switching layers goes to the layer active by then.
  connect(o.OverlayColorWell, &QAbstractButton::clicked, this, [this] {
    showColorPanel(QStringLiteral("Select Overlay Color"), overlayColor(activeLayer(*pMySystemInfo)), this,
                   [this](const QColor& colour) { ClickedOverlayColorAction(colour); });
  });
}

// ---- Selective colour ----

void ProFeaturesController::openSelectiveColorDialog() {
  // The texts are filled before the panel opens, because the active layer may have changed since
  // it was last shown.
  setAllSelectiveColorText();
  setEffectPanelOpen(*MySelectiveColorPanel, true);
}

void ProFeaturesController::closeSelectiveColorDialog() { setEffectPanelOpen(*MySelectiveColorPanel, false); }

void ProFeaturesController::EditHue(int nominalHue) {
  // The four settings sliders carry no sector of their own. They act on the one remembered here,
  // so it must be set before the dialog shows its values.
  iSelectedSelectiveColorHue = nominalHue;
  showColorSelectionDialog();
}

void ProFeaturesController::showColorSelectionDialog() {
  showSectorSettings();
  setEffectPanelOpen(*mySelectiveColorSettingsPanel, true);
}

// Loads the selected sector's four values from the active layer into the sliders. Both opening the
// dialog and resetting the sector use it.
void ProFeaturesController::showSectorSettings() {
  const BitmapInfo& layer = activeLayer(*pMySystemInfo);
  const std::size_t at = sectorStart(iSelectedSelectiveColorHue);
  const auto sliders = sectorSliders(fx_->selectiveSettings);
  for (std::size_t i = 0; i < sliders.size(); ++i) showValue(sliders[i], layer.iSelectiveHSI[at + i]);
}

void ProFeaturesController::SliderSelectiveColorHueChange() {
  // The sector is found from the remembered nominal hue, not from the stored hue. Moving this
  // slider therefore never changes which sector is being edited.
  storeSectorValue(*pMySystemInfo, iSelectedSelectiveColorHue, 0, fx_->selectiveSettings.SlideSelectiveSettingsHue);
  setAllSelectiveColorText();
  pMySystemInfo->StartUpdate();
}

void ProFeaturesController::SliderSelectiveColorSatChange() {
  storeSectorValue(*pMySystemInfo, iSelectedSelectiveColorHue, 1, fx_->selectiveSettings.SlideSelectiveSettingsSat);
  // The text is rebuilt after the store so that it shows the new value: a saturation of 65 appears
  // as 15, its distance from neutral.
  setAllSelectiveColorText();
  pMySystemInfo->StartUpdate();
}

void ProFeaturesController::SliderSelectiveColorIntChange() {
  // Part 2 is the intensity, whose neutral value is 100, so a slider at 80 appears as -20 in the
  // sector's text.
  storeSectorValue(*pMySystemInfo, iSelectedSelectiveColorHue, 2, fx_->selectiveSettings.SlideSelectiveSettingsInt);
  setAllSelectiveColorText();
  pMySystemInfo->StartUpdate();
}

void ProFeaturesController::SliderSelectiveColorContrastChange() {
  // Part 3 is the last of the sector's four values; a larger part number would write into the next
  // sector.
  storeSectorValue(*pMySystemInfo, iSelectedSelectiveColorHue, 3, fx_->selectiveSettings.SlideSelectiveSettingsContrast);
  setAllSelectiveColorText();
  pMySystemInfo->StartUpdate();
}

void ProFeaturesController::SelectiveColorSettingsReset() {
  BitmapInfo& layer = activeLayer(*pMySystemInfo);
  const std::size_t at = sectorStart(iSelectedSelectiveColorHue);
  // Dividing the start index by 4 gives back the sector number after the range check in
  // sectorStart. Hue 90 starts at 12 and so resets sector 3.
  resetSector(layer, static_cast<int>(at / 4));
  showSectorSettings();
  setAllSelectiveColorText();
  pMySystemInfo->StartUpdate();
}

void ProFeaturesController::SelectiveColorSettingsDone() {
  // Nothing is left to save, because each slider stored its value as it moved.
  setEffectPanelOpen(*mySelectiveColorSettingsPanel, false);
}

void ProFeaturesController::SelectiveColorReset() {
  BitmapInfo& layer = activeLayer(*pMySystemInfo);
  // Resets all sectors of the active layer only; the other layer keeps its adjustments.
  for (int sector = 0; sector < kSelectiveSectors; ++sector) resetSector(layer, sector);
  layer.iKeepWhite = kNeutralKeepWhite;
  // This also puts the keep-white slider back, since setSelectColorText sets it along with the
  // text.
  setAllSelectiveColorText();
  pMySystemInfo->StartUpdate();
}

void ProFeaturesController::SliderSelectiveColorWhite() {
  activeLayer(*pMySystemInfo).iKeepWhite = fx_->selective.SliderSelectiveColorKeepWhite->value();
  pMySystemInfo->StartUpdate();
}

// Rewrites all the fields even when one sector changed, so each caller can refresh the panel
// without knowing which field is affected.
void ProFeaturesController::setAllSelectiveColorText() {
  const auto texts = sectorTexts(fx_->selective);
  for (std::size_t i = 0; i < texts.size(); ++i) setSelectColorText(30 * static_cast<int>(i), texts[i]);
}

void ProFeaturesController::setSelectColorText(int nominalHue, QLineEdit* field) {
  const BitmapInfo& layer = activeLayer(*pMySystemInfo);
  const std::size_t at = sectorStart(nominalHue);
  const auto& hsi = layer.iSelectiveHSI;
  // The hue is shown as stored and the other three as distances from neutral, so an untouched
  // sector at 60 reads "60,0,0,0". The hue needs an explicit load because the atomic object itself
  // cannot be passed to a variadic call; the subtractions already yield plain integers.
  field->setText(QString::asprintf("%d,%d,%d,%d", hsi[at].load(), hsi[at + 1] - kNeutralSaturation,
                                   hsi[at + 2] - kNeutralIntensity, hsi[at + 3] - kNeutralContrast));
  // The same layer-wide value is set for each field, so the repeats within one refresh are
  // harmless.
  showValue(fx_->selective.SliderSelectiveColorKeepWhite, layer.iKeepWhite);
}

// ---- Colour overlay ----

void ProFeaturesController::openOverlayColorDialog() {
  // As with the selective-colour dialog, the widgets are filled from the active layer before the
  // panel is shown.
  updateUIForColorOverlayPanel();
  setEffectPanelOpen(*MyOverlayColorPanel, true);
}

void ProFeaturesController::closeOverlayColorPanel() { setEffectPanelOpen(*MyOverlayColorPanel, false); }

void ProFeaturesController::SliderOverlayColorPercentChange() {
  // The percentage is kept apart from the colour, so either can change without touching the other.
  activeLayer(*pMySystemInfo).iOverlayColorPercent = fx_->overlayColor.SliderOvelayColorPercent->value();
  pMySystemInfo->StartUpdate();
}

void ProFeaturesController::ClickedOverlayColorAction(const QColor& colour) {
  BitmapInfo& layer = activeLayer(*pMySystemInfo);
  // Converts to RGB before taking the channels, because a colour held as HSV has no direct red,
  // green and blue. The 16-bit channels are then reduced for storage.
  const QRgba64 rgb = colour.toRgb().rgba64();
  layer.iOverlayColorRed = truncatedByte(rgb.red());
  layer.iOverlayColorGreen = truncatedByte(rgb.green());
  layer.iOverlayColorBlue = truncatedByte(rgb.blue());
  showWellColor(fx_->overlayColor.OverlayColorWell, colour);
  pMySystemInfo->StartUpdate();
}

// Shows the active layer's percentage and rebuilds the well's colour from its three stored
// channels, leaving the settings unchanged.
void ProFeaturesController::updateUIForColorOverlayPanel() {
  const BitmapInfo& layer = activeLayer(*pMySystemInfo);
  showValue(fx_->overlayColor.SliderOvelayColorPercent, layer.iOverlayColorPercent);
  showWellColor(fx_->overlayColor.OverlayColorWell, overlayColor(layer));
}

}  // namespace plovik
