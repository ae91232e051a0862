// The overlay page and the looks, blurs and cartoon panels of the production controller.
#include <QFileInfo>
#include <QLabel>

#include "model/SettingsLock.h"
#include "ui/production/ProFeaturesController.h"
#include "ui/production/Thumbnail.h"
#include "ui_ControlPickerWindow.h"
#include "ui_MyEffectsBWPanel.h"
#include "ui_MyEffectsCartoonPanel.h"

namespace plovik {

namespace {

// Slider positions per unit of a blur factor (the factor is a radius in inches).
constexpr int kBlurSteps = 1000;

// Shared by the frame, foreground and background rows.
const QString kNoOverlay = QStringLiteral("No frame overlay loaded");

}  // namespace

// The flag alone decides what is shown: when it is false the path is ignored, even if it still
// names a file. Both widgets are set on either route, so neither keeps content from an earlier
// overlay.
void ProFeaturesController::showOverlay(QLabel* image, QLabel* text, bool have, const std::string& path) {
  if (!have) {
    text->setText(kNoOverlay);
    image->clear();
    return;
  }
  // Only the last part of the path is shown, so "/a/b/frame.png" reads "frame.png". The thumbnail
  // still needs the full path.
  text->setText(QFileInfo(QString::fromStdString(path)).fileName());
  showThumbnail(image, path);
}

void ProFeaturesController::updateOverlayUI() {
  const SystemInfo& si = *pMySystemInfo;
  showOverlay(ui.imageOverlayFrame, ui.textOverlayFrame, si.bHaveFrameOverlay, sharedCopy(si.sFrameOverlay));
  showOverlay(ui.imageOverlayForeground, ui.textOverlayForeground, si.bHaveForegroundOverlay,
              sharedCopy(si.sForegroundOverlay));
  showOverlay(ui.imageOverlayBackground, ui.textOverlayBackground, si.bHaveBackgroundOverlay,
              sharedCopy(si.sBackgroundOverlay));
}

void ProFeaturesController::clearFrameOverlay() {
  // Clearing drops just the flag. The path stays in sFrameOverlay, and showOverlay disregards it
  // from then on.
  pMySystemInfo->bHaveFrameOverlay = false;
  updateOverlayUI();
  pMySystemInfo->StartUpdate();
}

void ProFeaturesController::clearForegroundOverlay() {
  pMySystemInfo->bHaveForegroundOverlay = false;
  updateOverlayUI();
  pMySystemInfo->StartUpdate();
}

void ProFeaturesController::clearBackgroundOverlay() {
  pMySystemInfo->bHaveBackgroundOverlay = false;
  // A background change goes through redrawBackground, as in effectsBackgroundSlider, where the
  // other two clear methods call StartUpdate.
  redrawBackground();
  updateOverlayUI();
}

// Copies the settings into the looks, blur and cartoon widgets. It stores nothing and starts no
// update.
void ProFeaturesController::updateEffectsUI() {
  const SystemInfo& si = *pMySystemInfo;
  Ui::MyEffectsBWPanel& bw = *bw_;
  const std::array<QAbstractButton*, 4> foreground{bw.buttonFGColor, bw.buttonFGBW, bw.buttonFGSEPIA,
                                                   bw.buttonFGSIL};
  const std::array<QAbstractButton*, 3> background{bw.buttonBGColor, bw.buttonBGBW, bw.buttonBGSEPIA};
  // Output modes are stored from 0 while choices count from 1, so mode 2 asks for choice 3, the
  // sepia cell in both groups.
  showChoice(foreground, cellOfChoice(foreground, si.iForegroundOutputMode + 1));
  showChoice(background, cellOfChoice(background, si.iBackgroundOutputMode + 1));
  // The blur is a fraction in the settings and a whole position on the slider: at 1000 steps per
  // unit, 0.25 corresponds to position 250. effectsBackgroundSlider must use the same step count
  // to read it back.
  showScaledValue(bw.sliderBackgroundBlur, si.dSliderBlur, kBlurSteps);
  showScaledValue(bw.sliderForegroundBlur, si.dSliderForegroundBlur, kBlurSteps);
  showValue(bw.sliderForegroundThreshold, si.iSliderForegroundThreshold);

  Ui::MyEffectsCartoonPanel& cartoon = *cartoon_;
  showValue(cartoon.sliderCartoonEffectsWidth, si.iSliderCartoonEffectsWidth);
  showValue(cartoon.sliderCartoonEffectsSmothing, si.iSliderCartoonEffectSmoothing);
  showValue(cartoon.sliderCartoonDespeckle, si.iSliderCartoonDespeckle);
  showValue(cartoon.sliderCartoonSketchContrast, si.iSliderCartoonSketchContrast);
  const std::array<QAbstractButton*, 5> looks{cartoon.radioCartoonNone, cartoon.radioCartoonEffect,
                                              cartoon.radioGraySketch, cartoon.radioPencilSketch,
                                              cartoon.radioPencilSketchOnParchment};
  // The cells are listed in order of type, with type 0 as choice 1. Type 2 therefore asks for
  // choice 3, the gray sketch.
  showChoice(looks, cellOfChoice(looks, si.iCartoonEffectType + 1));
}

void ProFeaturesController::clickedEffectsRadiobutton(const QObject* sender) {
  SystemInfo& si = *pMySystemInfo;
  // Both radio groups share this handler, told apart by key: 1 to 4 set foreground modes 0 to 3,
  // and 5 to 7 set background modes 0 to 2. Key 6, for example, sets background mode 1. Text that
  // is not a number converts to 0 and changes neither mode, but the update still starts.
  switch (keyEquivalent(sender).toInt()) {
    case 1:
      si.iForegroundOutputMode = 0;
      break;
    case 2:
      si.iForegroundOutputMode = 1;
      break;
    case 3:
      si.iForegroundOutputMode = 2;
      break;
    case 4:
      si.iForegroundOutputMode = 3;
      break;
    case 5:
      si.iBackgroundOutputMode = 0;
      break;
    case 6:
      si.iBackgroundOutputMode = 1;
      break;
    case 7:
      si.iBackgroundOutputMode = 2;
      break;
    default:
      break;
  }
  si.StartUpdate();
}

void ProFeaturesController::effectsBackgroundSlider() {
  pMySystemInfo->dSliderBlur = scaledValue(bw_->sliderBackgroundBlur, kBlurSteps);
  redrawBackground();
}

// Serves both the blur and the threshold slider by storing the two together, whichever one moved.
void ProFeaturesController::effectsForegroundSlider() {
  SystemInfo& si = *pMySystemInfo;
  si.dSliderForegroundBlur = scaledValue(bw_->sliderForegroundBlur, kBlurSteps);
  si.iSliderForegroundThreshold = bw_->sliderForegroundThreshold->value();
  si.StartUpdate();
}

void ProFeaturesController::clickedCartoonRadioButton(const QObject* sender) {
  SystemInfo& si = *pMySystemInfo;
  Ui::MyEffectsCartoonPanel& cartoon = *cartoon_;
  // The key is the type itself, with no shift. A key that is not a number gives 0, which means no
  // look.
  const int type = keyEquivalent(sender).toInt();
  si.iCartoonEffectType = type;
  // Despeckle and contrast are reset on each click, so values set by hand are lost even when the
  // same look is chosen again. Only type 1 starts with some despeckle.
  si.iSliderCartoonDespeckle = type == 1 ? 5 : 0;
  si.iSliderCartoonSketchContrast = 0;
  // The settings are written before the sliders move, so a slider handler that runs as a result
  // stores the value already there.
  showValue(cartoon.sliderCartoonDespeckle, si.iSliderCartoonDespeckle);
  showValue(cartoon.sliderCartoonSketchContrast, si.iSliderCartoonSketchContrast);
  if (type < 1 || type > 4) {
    // No look: width and smoothing stay as they were.
    si.StartUpdate();
    return;
  }
  const bool isCartoon = type == 1;
  // Type 1 starts with width 15 and smoothing 95; types 2 to 4 share 40 and 20.
  si.iSliderCartoonEffectsWidth = isCartoon ? 15 : 40;
  si.iSliderCartoonEffectSmoothing = isCartoon ? 95 : 20;
  showValue(cartoon.sliderCartoonEffectsWidth, si.iSliderCartoonEffectsWidth);
  showValue(cartoon.sliderCartoonEffectsSmothing, si.iSliderCartoonEffectSmoothing);
  si.StartUpdate();
}

void ProFeaturesController::sliderEffectsWidthChanged() {
  SystemInfo& si = *pMySystemInfo;
  si.iSliderCartoonEffectsWidth = cartoon_->sliderCartoonEffectsWidth->value();
  // Without a look the width is stored but no update starts. Choosing one of the looks then
  // replaces it with that look's preset.
  if (si.iCartoonEffectType > 0) si.StartUpdate();
}

void ProFeaturesController::sliderEffectsSmoothingChanged() {
  SystemInfo& si = *pMySystemInfo;
  si.iSliderCartoonEffectSmoothing = cartoon_->sliderCartoonEffectsSmothing->value();
  if (si.iCartoonEffectType > 0) si.StartUpdate();
}

void ProFeaturesController::sliderSketchContrastChanged() {
  pMySystemInfo->iSliderCartoonSketchContrast = cartoon_->sliderCartoonSketchContrast->value();
  // Contrast, like despeckle, starts an update whatever the type, unlike width and smoothing.
  pMySystemInfo->StartUpdate();
}

void ProFeaturesController::sliderDespeckleChanged() {
  pMySystemInfo->iSliderCartoonDespeckle = cartoon_->sliderCartoonDespeckle->value();
  pMySystemInfo->StartUpdate();
}

}  // namespace plovik
