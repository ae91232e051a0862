/*
 * Builds the effect panels and the production tabs, ties them to the composition and routes their
 * signals to this controller's methods. Construction has two stages: the constructor makes the
 * panels without a composition, and setSystemInfo, accepted once, makes the mailer, batch, batch
 * printer and event mode and then the tabs that refer to them. The event tab reaches the
 * surrounding windows through hooks filled in here. The event mode works with a second SystemInfo
 * beside the main one, and cataloguesChanged runs the catalogue copy between the two. On
 * destruction the event mode quits first and the tabs go before the objects they use.
 */
#include "ui/production/ProFeaturesController.h"

#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include "engine/passes/TextHandOff.h"
#include "ui/control/AdjustmentControler.h"
#include "ui/control/ControlWindowPeers.h"
#include "ui/editor/BrushPanel.h"
#include "ui/mail/DeliveryPage.h"
#include "ui/pages/LocalPage.h"
#include "ui/print/BatchPrintPage.h"
#include "ui/print/PrintDialogs.h"
#include "ui/print/PrintTemplatePanels.h"
#include "ui/production/BatchPage.h"
#include "ui/production/EventPage.h"
#include "ui_ControlPickerWindow.h"
#include "ui_GlobalSmoothingPanel.h"
#include "ui_GreenGuardPanel.h"
#include "ui_LabelTab.h"
#include "ui_MyAboutPanel.h"
#include "ui_MyEffectsBWPanel.h"
#include "ui_MyEffectsCartoonPanel.h"
#include "ui_MyEffectsSmoothPanel.h"
#include "ui_MyFacebookPanel.h"
#include "ui_MyGalleryPanel.h"
#include "ui_MyHelpPanel.h"
#include "ui_MyImagePanel.h"
#include "ui_MyTextPanel.h"
#include "ui_StarFilterPanel.h"
#include "workflows/batch/BatchController.h"
#include "workflows/catalogues/CatalogueEdits.h"
#include "workflows/event/EventMode.h"
#include "workflows/folders/NextFileInFolder.h"
#include "workflows/galleries/GalleryRun.h"
#include "workflows/galleries/PhotoSort.h"
#include "workflows/mail/SendSomeMail.h"
#include "workflows/print/BatchPrint.h"

namespace plovik {

// Closing only hides the panel, so its widgets and their values remain for the next opening.
// Opening one that is already visible brings it to the front and gives it the keyboard focus.
void setEffectPanelOpen(QWidget& panel, bool open) {
  if (!open) {
    panel.hide();
    return;
  }
  panel.show();
  panel.raise();
  panel.activateWindow();
}

// Does the part that needs no composition: the panels are made, but no button or slider is
// connected by the code here until setSystemInfo calls connectActions.
ProFeaturesController::ProFeaturesController(AdjustmentControler& controlWindow, IdleSteps& idleSteps)
    : controlWindow_(controlWindow),
      ui(controlWindow.ui()),
      bw_(std::make_unique<Ui::MyEffectsBWPanel>()),
      cartoon_(std::make_unique<Ui::MyEffectsCartoonPanel>()),
      smooth_(std::make_unique<Ui::MyEffectsSmoothPanel>()),
      greenGuard_(std::make_unique<Ui::myGreenGuardPanel>()),
      globalSmoothing_(std::make_unique<Ui::myGlobalSmoothingPanel>()),
      star_(std::make_unique<Ui::myStarFilterPanel>()),
      idleSteps_(idleSteps) {
  // The written return type matters: it hands out a reference to the array's slot, so the
  // assignments below store into the array. With a deduced type the lambda would return by value,
  // and a unique_ptr cannot be copied.
  const auto at = [this](EffectPanel panel) -> std::unique_ptr<QWidget>& {
    return effectPanels_[static_cast<std::size_t>(panel)];
  };
  at(EffectPanel::BW) = makePanel(*bw_);
  at(EffectPanel::Cartoon) = makePanel(*cartoon_);
  at(EffectPanel::Smooth) = makePanel(*smooth_);
  buildEffectSettingPanels();
  myGreenGuardPanel = makePanel(*greenGuard_);
  myGlobalSmoothingPanel = makePanel(*globalSmoothing_);
  myStarFilterPanel = makePanel(*star_);
  buildLabelPanels();
  using S = SystemInfo;
  // Pairs each slider with a pointer to a member of SystemInfo. Such a pointer names the field
  // without needing an object, so the table can be filled before the composition arrives.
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
  awakeFromNib();
}

ProFeaturesController::~ProFeaturesController() {
  // The event mode reports to the event page through setStatus, so it has to quit before that page
  // is deleted.
  quitEventMode();
  // The tabs belong to the control window, which outlives this controller, but they refer to the
  // batch, the printers, the event mode and the selectors below.
  delete eventPage_;
  // If the composition never arrived, the tabs were not built and their pointers are null, which
  // delete accepts.
  delete batchPrintPage_;
  delete deliveryPage_;
  delete batchPage_;
}

void ProFeaturesController::awakeFromNib() {
  // The batch's flags, job table and scanners belong to the batch, made with the composition; the
  // event scanners to event mode, set when it starts.
  printSink_ = std::make_unique<PrinterSink>();
  // Like the print sink, the panel is made without a composition; buildProductionTabs later passes
  // both to the delivery tab.
  printPanel_ = std::make_unique<PrintDialogPanel>(controlWindow_.window());
  // The two shot browsers are members; the event tab gives them their strips. The mail fields start
  // empty with the delivery tab.
  // The sorting scanner, the gallery, help, social and About panels, and the gallery view's page, which
  // hands its links to this controller.
  makeGalleryPanels();
}

// Takes the composition once and builds what depends on it. Both refusals log a warning and return
// before anything has changed, so a call in the wrong order can be repeated later.
void ProFeaturesController::setSystemInfo(SystemInfo& composition) {
  if (pMySystemInfo != nullptr) {
    qWarning("The production controller has its composition already; it is not replaced");
    return;
  }
  // The launch order: the adjustment panel has the composition before the production panels.
  if (controlWindow_.systemInfo() != &composition) {
    qWarning("The production controller takes the composition after the adjustment panel; refused");
    return;
  }
  // A second full construction: the settings are read and the temporary folder emptied again.
  pEventSystemInfo = std::make_unique<SystemInfo>();
  // Stored before the tabs are built and the actions connected, because buildProductionTabs and
  // redrawBackground use the pointer without testing it.
  pMySystemInfo = &composition;
  composition.idProFeaturesController = this;
  pEventSystemInfo->idProFeaturesController = this;

  ui.myTextScaleView->setSystemInfo(composition);
  const PLVInfo& settings = *composition.oPLVInfo;
  // The mailer comes first: the event delivery keeps to it, and the tabs take both the mailer and
  // its configuration.
  mail_ = std::make_unique<SendSomeMail>(composition, loadDeliveryConfiguration());
  batchPrinter_ = std::make_unique<BatchPrinter>(composition, *printSink_);
  batch_ = std::make_unique<BatchController>(composition);
  batch_->registerIdleStep(idleSteps_);

  // The selectors get their folders before the event tab makes strips for them, so the strips
  // start with their content already chosen.
  foregroundSelector_.updateFolder(settings.sEventModeForegroundFolder);
  foregroundSelector_.setOutputFolder(settings.sEventModeOutputFolder);
  foregroundSelector_.updateUI();
  foregroundSelector_.registerIdleStep(idleSteps_);
  // The background strip starts with the portrait folder. EventPage::ChangeEventLayout swaps it
  // when the layout changes.
  backgroundSelector_.updateFolder(settings.sEventModeBackgroundVertFolder);

  eventDelivery_ = std::make_unique<EventSendAndPrint>(*mail_, *printSink_);
  // The status sink is null for now because the event page does not exist yet and itself needs the
  // event mode; buildProductionTabs sets it once the page is made.
  eventMode_ =
      std::make_unique<EventMode>(composition, *pEventSystemInfo, eventOperations_, *eventDelivery_, nullptr);
  buildProductionTabs();
  if (ControlWindowPeers* peers = controlWindow_.peers()) peers->proFeatures = this;
  connectActions();
  // By now the tabs exist and the signals are connected; the refresh below then fills the panels
  // from the composition.
  setUpGalleryRuns(composition);
  UpdateAllUI();
}

// Makes the four tabs inside the batch and event page and ties the event tab to the others. The
// workflows handed over by reference here must exist already, which is why setSystemInfo calls
// this after making them.
void ProFeaturesController::buildProductionTabs() {
  SystemInfo& si = *pMySystemInfo;
  QWidget* tab = ui.pageBatchEvent;
  // Each tab shows its values as it is made, in this order: the template lists (with their views),
  // the batch print, the batch, the event tab.
  deliveryPage_ = new DeliveryPage(si, *mail_, *printSink_, printPanel_.get(), tab);
  // tab is the Qt parent, yet the destructor deletes these pages itself, because the parent
  // outlives what they refer to.
  batchPrintPage_ = new BatchPrintPage(*batchPrinter_, tab);
  batchPage_ = new BatchPage(*batch_, tab);
  // A settings file of the batch with another output size refits both miniatures.
  connect(batchPage_, &BatchPage::imageSizeChange, this, [this] {
    if (ControlWindowPeers* peers = controlWindow_.peers()) peers->imageSizeChange();
  });

  EventPage::Hooks hooks;
  // The control window is refreshed first, then this controller's own panels.
  hooks.updateAllUI = [this] {
    controlWindow_.UpdateAllUI();
    UpdateAllUI();
  };
  // The list is set to the index before its handler is called, as the handler takes no index
  // itself.
  hooks.applyOutputSize = [this](int index) {
    ui.comboBoxImageSizes->setCurrentIndex(index);
    controlWindow_.comboBoxImageSizeChange();
  };
  hooks.enterEventMode = [this](bool event) {
    // The peers are looked up at each call and not captured, since they or their main view may be
    // absent when the tabs are built.
    ControlWindowPeers* peers = controlWindow_.peers();
    if (peers == nullptr || !peers->mainView) return;
    if (event) {
      peers->mainView->EnterEventMode();
    } else {
      peers->mainView->ExitEditorMode();
    }
  };
  hooks.mailSetup = [this] { return mail_->currentSetup(); };
  hooks.labelAdded = [this] { labelListChanged(); };
  hooks.showEventPrinterTemplate = [this] {
    // Tested when the hook runs; without the delivery tab there is no template panel to open and
    // the click does nothing.
    if (deliveryPage_) deliveryPage_->templatePanels().showEventPrinterTemplate();
  };
  eventPage_ = new EventPage(si, *eventMode_, foregroundSelector_, backgroundSelector_,
                             mail_->configuration(), std::move(hooks), tab);
  // Completes the circle: the page was made with the event mode, and the mode now learns where to
  // report its counts.
  eventMode_->setStatus(eventPage_);
  // A template chosen in the delivery tab reaches the setup panel and the event mode this way.
  connect(&deliveryPage_->templatePanels(), &PrintTemplatePanels::eventTemplateChosen, eventPage_,
          &EventPage::eventTemplateChosen);

  auto* layout = new QVBoxLayout(tab);
  // The list type is spelled out because the four pointers have different types and no common one
  // could be deduced. This is the order on screen, which differs from the order in which the tabs
  // were made.
  for (QWidget* page :
       std::initializer_list<QWidget*>{batchPage_, deliveryPage_, batchPrintPage_, eventPage_})
    layout->addWidget(page);
}

void ProFeaturesController::setBrushPanel(BrushPanel* panel) { brushPanel_ = panel; }

void ProFeaturesController::updateEditorUI() {
  // No brush panel may have been set; the refresh is then skipped.
  if (brushPanel_) brushPanel_->UpdateEditorUI();
}

// Refreshes the batch and batch print tabs before the event tab, whose own handler also saves the
// event project and may change the output size. Before setSystemInfo there are no tabs and nothing
// happens.
void ProFeaturesController::batchButtonClicked() {
  if (batchPage_) batchPage_->updateBatchUI();
  if (batchPrintPage_) batchPrintPage_->ShowBatchPrintStatus();
  if (eventPage_) eventPage_->batchButtonClicked();
}

// Refills the three template lists together, so that the printer, batch and event lists do not
// drift apart.
void ProFeaturesController::refillTemplateLists() {
  if (!deliveryPage_) return;
  PrintTemplatePanels& lists = deliveryPage_->templatePanels();
  lists.updatePrinterTemplateCombobox();
  lists.updateBatchPrinterTemplateCombobox();
  lists.updateEventPrinterTemplateCombobox();
}

void ProFeaturesController::cataloguesChanged() {
  // Both compositions must exist. Before setSystemInfo there is nothing to copy, and the call does
  // nothing.
  if (pMySystemInfo && pEventSystemInfo) copyCatalogues(*pMySystemInfo, *pEventSystemInfo);
}

// May run before setSystemInfo, when no event mode exists. The selector is a member and not made
// later, so its idle step can be closed in either case.
void ProFeaturesController::quitEventMode() {
  if (eventMode_) eventMode_->quit();
  foregroundSelector_.closeIdleStep();
}

void ProFeaturesController::updateAttributsForSelectedFontObject(std::shared_ptr<FontObject> label,
                                                                 SystemInfo& composition) {
  // The form without a request kind stands for a rendering request and leaves the work to the
  // three-argument overload.
  updateAttributsForSelectedFontObject(std::move(label), composition, LabelRequest::Rendering);
}

// Runs after the composition is stored, so a slot can rely on pMySystemInfo. The smoothing, effect
// setting, colour and label groups are connected by their own methods, called at the end.
void ProFeaturesController::connectActions() {
  auto click = [this](QAbstractButton* button, void (ProFeaturesController::*action)()) {
    connect(button, &QAbstractButton::clicked, this, action);
  };
  // valueChanged also fires when code gives a slider a new value, so filling a panel can call
  // these slots just as dragging does. The value is dropped, and the slot has to read the slider
  // itself.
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

  // One handler serves these buttons, so each connection captures its own button by value to tell
  // the handler which was clicked.
  for (QAbstractButton* cell : {bw_->buttonFGColor, bw_->buttonFGBW, bw_->buttonFGSEPIA, bw_->buttonFGSIL,
                                bw_->buttonBGColor, bw_->buttonBGBW, bw_->buttonBGSEPIA})
    connect(cell, &QAbstractButton::clicked, this, [this, cell] { clickedEffectsRadiobutton(cell); });
  slide(bw_->sliderBackgroundBlur, &ProFeaturesController::effectsBackgroundSlider);
  // Blur and threshold share one slot. As it receives no value, it cannot tell from its call which
  // of the two moved.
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

  // The sliders in the table made by the constructor share one slot, so a slider added there is
  // connected without a further line here.
  for (const auto& f : shadowSliders_) slide(f.slider, &ProFeaturesController::shadowEffectsSliders);
  click(ui.buttonShadowBehind, &ProFeaturesController::buttonShadowBehindClicked);
  click(ui.buttonShadowWall, &ProFeaturesController::buttonWall);
  click(ui.buttonShadowFloor, &ProFeaturesController::buttonFloor);
  click(ui.buttonShadowFloorAndWall, &ProFeaturesController::buttonFloorAndWall);
  click(ui.buttonShadowRemove, &ProFeaturesController::removeShadow);
  click(ui.mainButtonFreeze, &ProFeaturesController::clickedButtonfreezebackground);
  click(ui.mainButtonFreezeClear, &ProFeaturesController::clickedButtonfreezebackgroundclear);
  holdFreezeNoticeRoom();
  connectSmoothingActions();
  connectEffectSettingActions();
  connectColorAdjustmentActions();
  connectLabelActions();
}

// Runs at the end of setSystemInfo and again from the event tab's updateAllUI hook, there after
// the control window's own refresh.
void ProFeaturesController::UpdateAllUI() {
  // The green-guard, global-smoothing and star panels are filled when they open; selective colour and
  // colour overlay when they open and when the active layer changes.
  updateLabelUI();
  updateTextUI();
  updateOverlayUI();
  updateEffectsUI();
  updateShadowEffectsUI();
  updateSmoothEffectsUI();
  updateTextureEffectsUI();
  updateTextureEffectsFrameUI();
  updateTextureEffectsFrameUIOverlay();
  updateFrameEffectsUIOverlay();
  updateFrameEffectsUI();
  updateSilhouetteEffectsUI();
  updateReflectionEffectsUI();
  updateTextureEffectsReflectionUI();
  updateLightingEffectsUI();
}

// A part of UpdateAllUI, in the same order: the text, texture and frame panels and the
// reflection's texture. Labels, overlays, shadow, smoothing, silhouette, reflection and lighting
// are left as they are.
void ProFeaturesController::refreshAdoptedObjects() {
  updateTextUI();
  updateTextureEffectsUI();
  updateTextureEffectsFrameUI();
  updateTextureEffectsFrameUIOverlay();
  updateFrameEffectsUIOverlay();
  updateFrameEffectsUI();
  updateTextureEffectsReflectionUI();
}

// Needs the composition, which it does not test for. The flag is set before StartUpdate so that
// the update already finds the background marked as changed.
void ProFeaturesController::redrawBackground() {
  pMySystemInfo->pBackgroundBitmapInfo->bScaleChange = true;
  pMySystemInfo->StartUpdate();
}

}  // namespace plovik
