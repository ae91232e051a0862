// The silhouette, reflection and lighting panels of the production controller.
#include <QLabel>
#include <QtGlobal>

#include "model/SettingsLock.h"
#include "ui/panels/ColorPanel.h"
#include "ui/production/ProFeaturesEffectForms.h"
#include "ui/production/Thumbnail.h"

namespace plovik {

namespace {

using S = SystemInfo;

// Pairs each slider with the settings field it edits. connectLightingActions, the store handler
// and the refresh all walk this one table, so a slider added here is wired, saved and shown
// without further code.
std::array<SliderField<SystemInfo>, 2> silhouetteSliders(EffectSettingForms& f) {
  return {{{f.silhouette.sliderSilhouetteX, &S::iSliderlSilhouetteX},
           {f.silhouette.sliderSilhouetteY, &S::iSliderlSilhouetteY}}};
}

// The reflection counterpart of silhouetteSliders. Each row ties a widget to its field, so
// swapping two fields would save and show one slider's value under the other, with no compile
// error.
std::array<SliderField<SystemInfo>, 5> reflectionSliders(EffectSettingForms& f) {
  auto& r = f.reflection;
  return {{{r.sliderReflectionsScale, &S::iSliderReflectionScale},
           {r.sliderReflectionsSkew, &S::iSliderReflectionSkew},
           {r.sliderReflectionsReflectionBase, &S::iSliderReflectionSkewBase},
           {r.sliderReflectionsRippleHeight, &S::iSliderReflectionRippleHeight},
           {r.sliderReflectionsTransparency, &S::iSliderReflectionTransparency}}};
}

// x, y, angle, size, start light, end light.
std::array<SliderField<SystemInfo>, 6> lightingSliders(EffectSettingForms& f) {
  auto& l = f.lighting;
  return {{{l.sliderLightingXLoc, &S::iLightingSliderXLoc},
           {l.sliderLightingYLoc, &S::iLightingSliderYLoc},
           {l.sliderLightingAngle, &S::iLightingSliderAngle},
           {l.sliderLightingSize, &S::iLightingSliderSize},
           {l.sliderLightingStartLight, &S::iLightingSliderStartLight},
           {l.sliderLightingEndLight, &S::iLightingSliderEndLight}}};
}

// The sliders each light uses, by slider: x, y, angle, size, start light, end light.
constexpr std::array<std::array<bool, 6>, 5> kLightingSlidersEnabled{{
    {false, false, false, false, false, false},  // none
    {false, false, true, false, true, true},     // sheet
    {true, true, false, true, true, true},       // circle
    {true, true, true, true, true, true},        // cone
    {false, false, false, true, false, true},    // glow
}};

// Builds the colour from the three stored channels. The colour panel's starting colour and the
// refreshed well both come from here.
QColor silhouetteColor(const SystemInfo& si) {
  return byteColor(si.iSilhouetteRed, si.iSilhouetteGreen, si.iSilhouetteBlue);
}

// The cell's key as a number from 1 to count, or 0 for any other key.
int keyNumber(const QObject* sender, int count) {
  // toInt reports through this flag whether the text was a number at all. With count 5, key "3"
  // gives 3, while "6" and "x" both give 0.
  bool number = false;
  const int key = keyEquivalent(sender).toInt(&number);
  return number && key >= 1 && key <= count ? key : 0;
}

}  // namespace

// Wires the three panels to their handlers. It needs fx_ to be set, and it should run once per
// form: Qt keeps duplicate connections, so a second run would make each handler fire twice per
// signal.
void ProFeaturesController::connectLightingActions() {
  EffectSettingForms& f = *fx_;
  using P = ProFeaturesController;
  auto click = [this](QAbstractButton* button, void (P::*action)()) {
    connect(button, &QAbstractButton::clicked, this, action);
  };
  // All sliders of a panel share one handler without arguments. This works because the handler
  // passes the panel's whole table to storeSliders and need not know which slider moved.
  auto slide = [this](auto sliders, void (P::*action)()) {
    for (const auto& s : sliders) connect(s.slider, &QSlider::valueChanged, this, action);
  };
  // The handler has to know which radio button was clicked, and clicked does not say. The lambda
  // therefore captures the button pointer by value, which stays valid after the loop has moved on.
  auto cells = [this](std::initializer_list<QAbstractButton*> radios, void (P::*action)(const QObject*)) {
    for (QAbstractButton* cell : radios)
      connect(cell, &QAbstractButton::clicked, this, [this, cell, action] { (this->*action)(cell); });
  };

  auto& si = f.silhouette;
  slide(silhouetteSliders(f), &P::effectsSilhouetteSlider);
  click(si.colorWellSilhouette, &P::clickedEffectsSilhouetteColor);
  click(si.buttonClearSilhouetteImage, &P::clickedEffectsClearSilhouetteImage);
  click(si.buttonSilhouetteCheckbox, &P::clickedEffectsSilhouetteCheckbox);
  // The callback is tested at click time, not when connecting, so it may be set later. While it is
  // unset, a click does nothing.
  connect(si.buttonLoadSilhouetteImage, &QAbstractButton::clicked, this, [this] {
    if (pickEffectImage) pickEffectImage(EffectImage::Silhouette);
  });

  slide(reflectionSliders(f), &P::effectsReflectionSlider);
  click(f.reflection.buttonReflectionCheckbox, &P::clickedEffectsReflectionCheckbox);

  auto& l = f.lighting;
  slide(lightingSliders(f), &P::effectsLightingSlider);
  // The order of this list does not decide the mode: the handler works from the clicked button's
  // key.
  cells({l.buttonLightingModeNone, l.buttonLightingModeSheet, l.buttonLightingModeCircle, l.buttonLightingModeCone,
         l.buttonLightingModeGlow},
        &P::clickedEffectsLightingModeRadiobutton);
  cells({l.buttonLightingAppyForeground, l.buttonLightingAppyBackground, l.buttonLightingAppyBoth},
        &P::clickedEffectsLightingApplyRadiobutton);
}

// ---- Silhouette ----

void ProFeaturesController::effectsSilhouetteSlider() {
  // Both positions go to storeSliders whichever slider moved. The store comes before StartUpdate
  // so that the update starts with the new values in place.
  storeSliders<SystemInfo>(silhouetteSliders(*fx_), *pMySystemInfo);
  pMySystemInfo->StartUpdate();
}

void ProFeaturesController::clickedEffectsSilhouetteColor() {
  // The panel starts from the stored colour and reports each choice through the lambda, so nothing
  // is saved until colorChangedSilhouetteColor runs.
  showColorPanel(QStringLiteral("Select Silhouette Color"), silhouetteColor(*pMySystemInfo), this,
                 [this](const QColor& colour) { colorChangedSilhouetteColor(colour); });
}

void ProFeaturesController::colorChangedSilhouetteColor(const QColor& colour) {
  SystemInfo& si = *pMySystemInfo;
  // toRgb comes first because a QColor may be held in another form, such as HSV. rgba64 then gives
  // 16-bit channels, 0 to 65535, which truncatedByte reduces before they are stored.
  const QRgba64 rgb = colour.toRgb().rgba64();
  si.iSilhouetteRed = truncatedByte(rgb.red());
  si.iSilhouetteGreen = truncatedByte(rgb.green());
  si.iSilhouetteBlue = truncatedByte(rgb.blue());
  // The well gets the colour as passed in. A later refresh rebuilds it from the stored channels
  // instead.
  showWellColor(fx_->silhouette.colorWellSilhouette, colour);
  si.StartUpdate();
}

// Shows the image whose name is already in the settings, so the name must be stored before this is
// called.
void ProFeaturesController::LoadSilhouetteImage() {
  showThumbnail(fx_->silhouette.imageSilhouetteFile, sharedCopy(pMySystemInfo->sSilhouetteFileName));
  pMySystemInfo->StartUpdate();
}

void ProFeaturesController::clickedEffectsClearSilhouetteImage() {
  fx_->silhouette.imageSilhouetteFile->clear();
  // An empty name stands for "no image", which is what updateSilhouetteEffectsUI tests for. The
  // output flag is left as it is, so the checkbox keeps its state.
  setShared(pMySystemInfo->sSilhouetteFileName, std::string());
  pMySystemInfo->StartUpdate();
}

void ProFeaturesController::clickedEffectsSilhouetteCheckbox() {
  SystemInfo& si = *pMySystemInfo;
  // Qt toggles a checkable button before it emits clicked, so isChecked already gives the new
  // state here.
  si.bOutputSilhouette = fx_->silhouette.buttonSilhouetteCheckbox->isChecked();
  qInfo("BSill %i", si.bOutputSilhouette ? 1 : 0);
  // The copy is a temporary that lives until the end of this statement, which keeps the c_str
  // pointer valid for the call.
  qInfo("BSill [%s]", sharedCopy(si.sSilhouetteFileName).c_str());
  si.StartUpdate();
}

// Brings the whole panel in line with the settings, without changing them or starting an update.
void ProFeaturesController::updateSilhouetteEffectsUI() {
  const SystemInfo& si = *pMySystemInfo;
  auto& f = fx_->silhouette;
  showChecked(f.buttonSilhouetteCheckbox, si.bOutputSilhouette);
  // The label is emptied first because the thumbnail is drawn only for a non-empty name. Without
  // this, the previous image would stay on show.
  f.imageSilhouetteFile->clear();
  const std::string fileName = sharedCopy(si.sSilhouetteFileName);
  if (!fileName.empty()) showThumbnail(f.imageSilhouetteFile, fileName);
  showSliders<SystemInfo>(silhouetteSliders(*fx_), si);
  showWellColor(f.colorWellSilhouette, silhouetteColor(si));
}

// ---- Reflection ----

void ProFeaturesController::effectsReflectionSlider() {
  storeSliders<SystemInfo>(reflectionSliders(*fx_), *pMySystemInfo);
  pMySystemInfo->StartUpdate();
}

// Only the flag changes. The five slider values are kept, so switching the reflection off and on
// again brings back the same settings.
void ProFeaturesController::clickedEffectsReflectionCheckbox() {
  pMySystemInfo->bHaveReflection = fx_->reflection.buttonReflectionCheckbox->isChecked();
  pMySystemInfo->StartUpdate();
}

void ProFeaturesController::updateReflectionEffectsUI() {
  showChecked(fx_->reflection.buttonReflectionCheckbox, pMySystemInfo->bHaveReflection);
  showSliders<SystemInfo>(reflectionSliders(*fx_), *pMySystemInfo);
}

// ---- Lighting ----

void ProFeaturesController::effectsLightingSlider() {
  // All six sliders are passed, including those disabled for the current light.
  storeSliders<SystemInfo>(lightingSliders(*fx_), *pMySystemInfo);
  pMySystemInfo->StartUpdate();
}

void ProFeaturesController::clickedEffectsLightingModeRadiobutton(const QObject* sender) {
  // Keys 1 to 5 become modes 0 to 4, which are also the row numbers of kLightingSlidersEnabled:
  // key 4 gives mode 3, the cone. Any other key leaves the mode alone, though the refresh and the
  // update still run.
  if (const int key = keyNumber(sender, 5)) pMySystemInfo->iLightingMode = key - 1;
  // A new mode changes which sliders apply, so the panel is refreshed to enable the right ones.
  updateLightingEffectsUI();
  pMySystemInfo->StartUpdate();
}

void ProFeaturesController::clickedEffectsLightingApplyRadiobutton(const QObject* sender) {
  // Unlike the mode, this value is stored as the key itself, 1 to 3, with no shift to zero.
  if (const int key = keyNumber(sender, 3)) pMySystemInfo->iLightingApplyTo = key;
  pMySystemInfo->StartUpdate();
}

void ProFeaturesController::updateLightingEffectsUI() {
  const SystemInfo& si = *pMySystemInfo;
  auto& l = fx_->lighting;
  const std::array<QAbstractButton*, 5> modes{l.buttonLightingModeNone, l.buttonLightingModeSheet,
                                              l.buttonLightingModeCircle, l.buttonLightingModeCone,
                                              l.buttonLightingModeGlow};
  // The stored mode counts from 0 and the choice from 1, so this undoes the key - 1 of the click
  // handler.
  showChoice(modes, cellOfChoice(modes, si.iLightingMode + 1));
  const auto sliders = lightingSliders(*fx_);
  // A mode outside the table must not be used as an index. The && in the loop skips the lookup
  // when this is false, and all six sliders are then disabled. Mode 2, the circle, enables all but
  // the angle.
  const bool known = si.iLightingMode >= 0 && si.iLightingMode < static_cast<int>(kLightingSlidersEnabled.size());
  for (std::size_t i = 0; i < sliders.size(); ++i)
    sliders[i].slider->setEnabled(known && kLightingSlidersEnabled[static_cast<std::size_t>(si.iLightingMode)][i]);
  const std::array<QAbstractButton*, 3> applyTo{l.buttonLightingAppyForeground, l.buttonLightingAppyBackground,
                                                l.buttonLightingAppyBoth};
  showChoice(applyTo, cellOfChoice(applyTo, si.iLightingApplyTo));
  // Values are shown for disabled sliders too, so they are in place when another mode enables
  // them.
  showSliders<SystemInfo>(sliders, si);
}

}  // namespace plovik
