/*
 * Builds the floating effect panels from their forms and links their controls, and those of the
 * control window's own form, to the handlers. The constructor only creates widgets and the shadow
 * slider table. Signals are connected at the first setSystemInfo, once there is a composition to
 * work on, and every setSystemInfo ends by refreshing the panels through UpdateAllUI. A change to
 * what is drawn behind the subject goes through redrawBackground, which marks the background and
 * then requests a pass.
 */
#include "ui/ProFeaturesController.h"

#include <QPushButton>
#include <QSlider>

#include "ui/AdjustmentControler.h"
#include "ui_ControlPickerWindow.h"
#include "ui_GlobalSmoothingPanel.h"
#include "ui_GreenGuardPanel.h"
#include "ui_LabelTab.h"
#include "ui_MyEffectsBWPanel.h"
#include "ui_MyEffectsCartoonPanel.h"
#include "ui_MyEffectsFrame1Panel.h"
#include "ui_MyEffectsFrame2Panel.h"
#include "ui_MyEffectsLightingPanel.h"
#include "ui_MyEffectsReflectionsPanel.h"
#include "ui_MyEffectsSilhouettePanel.h"
#include "ui_MyEffectsSmoothPanel.h"
#include "ui_MyEffectsTextureFrameOverlayPanel.h"
#include "ui_MyEffectsTextureFramePanel.h"
#include "ui_MyEffectsTexturePanel.h"
#include "ui_MyEffectsTextureReflectionPanel.h"
#include "ui_MyImagePanel.h"
#include "ui_MyTextPanel.h"
#include "ui_StarFilterPanel.h"

namespace plovik {

void setEffectPanelOpen(QWidget& panel, bool open) {
  if (!open) {
    panel.hide();
    return;
  }
  // The panel is shown before it is raised and activated, because a hidden window cannot become
  // the active one.
  panel.show();
  panel.raise();
  panel.activateWindow();
}

namespace {

// A floating panel: a tool window of its own, built from its form.
template <class Form>
std::unique_ptr<QWidget> makePanel(Form& form) {
  // Without a parent, the returned pointer is the panel's only owner. setupUi makes the controls
  // children of the panel, so they are destroyed with it, and the form holds nothing but plain
  // pointers to them.
  auto panel = std::make_unique<QWidget>(nullptr, Qt::Tool);
  form.setupUi(panel.get());
  return panel;
}

}  // namespace

// Forms whose controls are connected later are kept as members; the others are needed only while
// their panel is built.
ProFeaturesController::ProFeaturesController(AdjustmentControler& controlWindow)
    : controlWindow_(controlWindow),
      ui(controlWindow.ui()),
      bw_(std::make_unique<Ui::MyEffectsBWPanel>()),
      cartoon_(std::make_unique<Ui::MyEffectsCartoonPanel>()),
      smooth_(std::make_unique<Ui::MyEffectsSmoothPanel>()),
      greenGuard_(std::make_unique<Ui::myGreenGuardPanel>()),
      globalSmoothing_(std::make_unique<Ui::myGlobalSmoothingPanel>()),
      star_(std::make_unique<Ui::myStarFilterPanel>()) {
  // Returns a reference to the slot, so the same helper both fills and reads it. The enumerator's
  // value is the index into effectPanels_.
  const auto at = [this](EffectPanel panel) -> std::unique_ptr<QWidget>& {
    return effectPanels_[static_cast<std::size_t>(panel)];
  };
  at(EffectPanel::BW) = makePanel(*bw_);
  at(EffectPanel::Cartoon) = makePanel(*cartoon_);
  at(EffectPanel::Smooth) = makePanel(*smooth_);
  // Panels whose controls are not served here yet: only the close button ("buttonClose" and the name
  // after "My") is connected.
  const auto closing = [&](auto form, EffectPanel panel) {
    // The form is a local copy that is gone when this lambda returns, while the widgets live on in
    // the panel. That is why the close button is looked up by object name: a panel named
    // MyEffectsFrame1Panel is searched for buttonCloseEffectsFrame1Panel. The object name in the
    // form and the button's name must therefore be changed together.
    at(panel) = makePanel(form);
    auto* close = at(panel)->findChild<QAbstractButton*>("buttonClose" + at(panel)->objectName().mid(2));
    // panel is captured by value, since the click comes long after the constructor's locals are
    // gone.
    connect(close, &QAbstractButton::clicked, this, [this, panel] { openEffectPanel(panel, false); });
  };
  closing(Ui::MyEffectsSilhouettePanel{}, EffectPanel::Silhouette);
  closing(Ui::MyEffectsFrame1Panel{}, EffectPanel::Frame1);
  closing(Ui::MyEffectsFrame2Panel{}, EffectPanel::Frame2);
  closing(Ui::MyEffectsReflectionsPanel{}, EffectPanel::Reflections);
  closing(Ui::MyEffectsTexturePanel{}, EffectPanel::Texture);
  closing(Ui::MyEffectsTextureFramePanel{}, EffectPanel::TextureFrame);
  closing(Ui::MyEffectsTextureFrameOverlayPanel{}, EffectPanel::TextureFrameOverlay);
  closing(Ui::MyEffectsLightingPanel{}, EffectPanel::Lighting);
  closing(Ui::MyEffectsTextureReflectionPanel{}, EffectPanel::TextureReflection);
  // These three panels have members of their own and are not reached through the EffectPanel
  // index.
  myGreenGuardPanel = makePanel(*greenGuard_);
  myGlobalSmoothingPanel = makePanel(*globalSmoothing_);
  myStarFilterPanel = makePanel(*star_);
  buildLabelPanels();
  using S = SystemInfo;
  // Pairs each shadow slider with the SystemInfo member that stores its value, so code can loop
  // over the table instead of naming the sliders one by one. A new slider needs a row here, and
  // connectActions then picks it up.
  shadowSliders_ = {{{ui.sliderShadowRightLeft, &S::iSliderShadowRightLeft},
                     {ui.sliderShadowUpDown, &S::iSliderShadowUpDown},
                     {ui.sliderShadowBase, &S::iSliderShadowBase},
                     {ui.sliderFloorBaseAngle, &S::iSliderFloorBaseAngle},
                     {ui.sliderShadowBlack, &S::iSliderShadowBlack},
                     {ui.sliderFloorSkew, &S::iSliderFloorSkew},
                     {ui.sliderShadowScale, &S::iSliderShadowScale},
                     {ui.sliderShadowTransparency, &S::iSliderShadowTransparency},
                     {ui.sliderShadowBlur, &S::iSliderShadowBlur},
                     {ui.sliderVRoomRight, &S::iSliderVRoomRight},
                     {ui.sliderVRoomLeft, &S::iSliderVRoomLeft},
                     {ui.sliderVRoomTransparency, &S::iSliderVRoomTransparency}}};
}

// Defaulted here rather than in the header because the unique_ptr members need the complete form
// types to delete them.
ProFeaturesController::~ProFeaturesController() = default;

// May be called again with another composition: the pointer is replaced and the panels refreshed,
// but the signals are connected only the first time. Connecting them twice would run each handler
// twice per click.
void ProFeaturesController::setSystemInfo(SystemInfo& composition) {
  const bool first = pMySystemInfo == nullptr;
  pMySystemInfo = &composition;
  if (first) connectActions();
  UpdateAllUI();
}

void ProFeaturesController::connectActions() {
  // The handlers take no arguments, so Qt drops the checked state that the signal carries.
  auto click = [this](QAbstractButton* button, void (ProFeaturesController::*action)()) {
    connect(button, &QAbstractButton::clicked, this, action);
  };
  // Unlike clicked, valueChanged is also emitted when code sets the slider, so a refresher that
  // moves one of these sliders has to block its signals or the handler runs.
  auto slide = [this](QSlider* slider, void (ProFeaturesController::*action)()) {
    connect(slider, &QSlider::valueChanged, this, action);
  };
  click(ui.buttonClearFrameOverlay, &ProFeaturesController::clearFrameOverlay);
  click(ui.buttonClearForegroundOverlay, &ProFeaturesController::clearForegroundOverlay);
  click(ui.buttonClearBackgroundOverlay, &ProFeaturesController::clearBackgroundOverlay);
  click(ui.buttonOpenEffectsBWPanel, &ProFeaturesController::openEffectsBWPanel);
  click(ui.buttonOpenEffectsCartoonPanel, &ProFeaturesController::openEffectsCartoonPanel);
  click(bw_->buttonCloseEffectsBWPanel, &ProFeaturesController::closeEffectsBWPanel);
  click(cartoon_->buttonCloseEffectsCartoonPanel, &ProFeaturesController::closeEffectsCartoonPanel);

  // The seven look cells share one handler, and the captured pointer tells it which cell was
  // clicked.
  for (QAbstractButton* cell : {bw_->buttonFGColor, bw_->buttonFGBW, bw_->buttonFGSEPIA, bw_->buttonFGSIL,
                                bw_->buttonBGColor, bw_->buttonBGBW, bw_->buttonBGSEPIA})
    connect(cell, &QAbstractButton::clicked, this, [this, cell] { clickedEffectsRadiobutton(cell); });
  slide(bw_->sliderBackgroundBlur, &ProFeaturesController::effectsBackgroundSlider);
  // Foreground blur and threshold are served by the same handler, so moving either one runs it.
  slide(bw_->sliderForegroundBlur, &ProFeaturesController::effectsForegroundSlider);
  slide(bw_->sliderForegroundThreshold, &ProFeaturesController::effectsForegroundSlider);

  for (QAbstractButton* look :
       {cartoon_->radioCartoonNone, cartoon_->radioCartoonEffect, cartoon_->radioGraySketch,
        cartoon_->radioPencilSketch, cartoon_->radioPencilSketchOnParchment})
    connect(look, &QAbstractButton::clicked, this, [this, look] { clickedCartoonRadioButton(look); });
  slide(cartoon_->sliderCartoonEffectsWidth, &ProFeaturesController::sliderEffectsWidthChanged);
  slide(cartoon_->sliderCartoonEffectsSmothing, &ProFeaturesController::sliderEffectsSmoothingChanged);
  slide(cartoon_->sliderCartoonSketchContrast, &ProFeaturesController::sliderSketchContrastChanged);
  slide(cartoon_->sliderCartoonDespeckle, &ProFeaturesController::sliderDespeckleChanged);

  // All the shadow sliders of the table lead to one handler, which is not told which of them
  // moved.
  for (const auto& f : shadowSliders_) slide(f.slider, &ProFeaturesController::shadowEffectsSliders);
  click(ui.buttonShadowBehind, &ProFeaturesController::buttonShadowBehindClicked);
  click(ui.buttonShadowWall, &ProFeaturesController::buttonWall);
  click(ui.buttonShadowFloor, &ProFeaturesController::buttonFloor);
  click(ui.buttonShadowFloorAndWall, &ProFeaturesController::buttonFloorAndWall);
  click(ui.buttonShadowRemove, &ProFeaturesController::removeShadow);
  click(ui.mainButtonFreeze, &ProFeaturesController::clickedButtonfreezebackground);
  click(ui.mainButtonFreezeClear, &ProFeaturesController::clickedButtonfreezebackgroundclear);
  connectSmoothingActions();
  connectLabelActions();
}

// Runs at the end of setSystemInfo and again whenever the file actions ask for a full refresh.
void ProFeaturesController::UpdateAllUI() {
  // The texture, frame, silhouette, reflection and lighting panels join after these, in that order, as
  // they are built.
  updateLabelUI();
  updateTextUI();
  updateOverlayUI();
  updateEffectsUI();
  updateShadowEffectsUI();
  updateSmoothEffectsUI();
}

// Needs a composition with its background info in place, as neither pointer is checked. The flag
// is raised before StartUpdate so that the requested pass finds it set.
void ProFeaturesController::redrawBackground() {
  pMySystemInfo->pBackgroundBitmapInfo->bScaleChange = true;
  pMySystemInfo->StartUpdate();
}

}  // namespace plovik
