/*
 * Runs the control window: it builds the window from its form, swaps the real pages into the tabs,
 * writes the user's choices to the composition and requests passes with StartUpdate. Refreshers go
 * the other way and show the stored values with signals blocked. Handlers and refreshers use the
 * composition unchecked, so setSystemInfo must come first, as createControlWindow ensures. Peers
 * are optional and tested before each use. Whether a button is enabled is decided in one place,
 * from feature availability and the state of the running pass.
 */
#include "ui/control/AdjustmentControler.h"

#include <QButtonGroup>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <algorithm>
#include <cmath>

#include "model/settings/PLVInfo.h"
#include "model/composition/SystemInfo.h"
#include "platform/MainThread.h"
#include "ui/control/AdjustmentSegments.h"
#include "ui/control/ControlWindowPeers.h"
#include "ui/control/OutputSizeChoice.h"
#include "ui/control/PageScrollArea.h"
#include "ui/view/ScaleView.h"
#include "ui/WindowPlacement.h"
#include "ui/print/TemplateView.h"
#include "ui_AddEditImageSizesPanel.h"
#include "ui_AddEditTemplatePanel.h"
#include "ui_ControlPickerWindow.h"
#include "ui_EditTemplatePanel.h"
#include "ui_ImageLocationsPanel.h"
#include "ui_ImagesForTemplatePanel.h"
#include "ui_InspectImageSizesPanel.h"

namespace plovik {

namespace {

// An empty or non-numeric key equivalent or alternate title reads 0.
int integerProperty(const QObject* sender, const char* name) {
  // A null sender or a missing property also reads 0, so a caller cannot tell these from a real 0.
  // Selecting the main tab with no sender thus opens the adjust tab.
  return sender != nullptr ? sender->property(name).toString().toInt() : 0;
}

}  // namespace

AdjustmentControler::AdjustmentControler()
    : self_(this), myWindow(std::make_unique<QWidget>()), ui_(std::make_unique<Ui::ControlPickerWindow>()) {
  ui_->setupUi(myWindow.get());
  pages_ = new AdjustmentPages(this);
  scaleView_ = new ScaleView;
  scaleView_->setObjectName("scaleView");
  pages_->setScaleView(scaleView_);
  QStackedWidget* tabs = ui_->AdjustmentTabView;
  // Each placeholder of the form gives way to the real page at the same index. For item 3, the
  // page is inserted at 3 and pushes the placeholder to 4; removing the placeholder brings the
  // later pages back to their indices. removeWidget does not delete the widget, so that is done
  // explicitly.
  for (int item = 0; item < kAdjustmentItemCount; ++item) {
    QWidget* placeholder = tabs->widget(item);
    tabs->insertWidget(item, pages_->pageForItem(item));
    tabs->removeWidget(placeholder);
    delete placeholder;
  }
  // Inserting and removing pages can move the current index, so it is set once the pages are in
  // place.
  tabs->setCurrentIndex(0);
  // The window opens on the adjust tab: its selector shows, the effects selector does not.
  ui_->proEffectsSegmentedControl->hide();
  wrapPagesInScrollArea();

  // The Save button is as wide as its longest title from the start, so a retitle never widens the window.
  QPushButton* save = ui_->mainButtonSave;
  // sizeHint follows the text on the button at that moment, so each title is put on it in turn to
  // be measured and the original is restored afterwards.
  const QString title = save->text();
  int widest = 0;
  for (const char* each : {"Save", "Save to Batch", "Return To Lightroom"}) {
    save->setText(each);
    widest = std::max(widest, save->sizeHint().width());
  }
  save->setText(title);
  save->setMinimumWidth(widest);

  // Each entry holds a control, the feature it depends on (none here) and whether a running pass
  // disables it. Saving and changing the size depend on no feature but must wait for the pass to
  // end.
  for (QObject* control :
       {static_cast<QObject*>(ui_->mainButtonSave), static_cast<QObject*>(ui_->comboBoxImageSizes)})
    switched_.push_back({control, std::nullopt, true});
  switched_.push_back({ui_->mainSelectorButtonEdit, Feature::Editor, true});
  // The worker serves a freeze at the end of a pass, and a clear is one step with it: neither button
  // waits for a pass to end.
  switched_.push_back({ui_->mainButtonFreeze, Feature::Freeze, false});
  switched_.push_back({ui_->mainButtonFreezeClear, Feature::Freeze, false});
  switched_.push_back({ui_->mainButtonPrint, Feature::Print, true});
  switched_.push_back({ui_->mainButtonFacebook, Feature::Share, true});
  switched_.push_back({ui_->mainButtonGallery, Feature::Gallery, false});
  switched_.push_back({ui_->mainButtonAdjustGallery, Feature::Gallery, false});
  applyControlStates();
  makeEditorPanels();
}

void AdjustmentControler::wrapPagesInScrollArea() {
  // A screen smaller than a page scrolls the page instead of pushing the window's foot off the screen.
  auto* scroll = new PageScrollArea(myWindow.get());
  scroll->setObjectName("mainTabScrollArea");
  // replaceWidget returns the layout item of the replaced widget, which the caller has to delete.
  // The tab view itself survives and is handed to the scroll area next.
  delete ui_->controlWindowLayout->replaceWidget(ui_->mainTabView, scroll);
  scroll->setPages(ui_->mainTabView, {ui_->AdjustmentTabView, ui_->EffectsTabView});
}

AdjustmentControler::~AdjustmentControler() {
  // The composition holds a plain pointer to this controller. It is cleared so that nothing calls
  // a destroyed object, but only if it still points here, since another controller may have
  // registered itself since.
  if (pMySystemInfo != nullptr && pMySystemInfo->pSaveButton == this) pMySystemInfo->pSaveButton = nullptr;
}

// The order matters: the size list is filled before placeWindow, which fixes the window's size by
// what its content asks for. A later call switches to another composition and refreshes
// everything, but does not connect the signals a second time.
void AdjustmentControler::setSystemInfo(SystemInfo& composition) {
  const bool first = pMySystemInfo == nullptr;
  pMySystemInfo = &composition;
  updateComboBoxImageSize();
  scaleView_->setSystemInfo(composition);
  placeWindow(availableArea(*myWindow));
  iSelectedPrinterTemplate = 0;
  composition.pSaveButton = this;
  pages_->setSystemInfo(composition);
  if (first) connectActions();
  updateEditTemplateCombobox();
  loadCustomImageSizeCombobox();
  loadCustomImageDefaultPages();
  updateSettingsUI();
  UpdateAllUI();
}

void AdjustmentControler::connectActions() {
  Ui::ControlPickerWindow& ui = *ui_;
  connect(ui.mainSelectorGroup, &QButtonGroup::buttonClicked, this,
          [this](QAbstractButton* b) { selectMainTab(b); });
  connect(ui.effectsTabGroup, &QButtonGroup::buttonClicked, this,
          [this](QAbstractButton* b) { selectEffectsTab(b); });
  // Each segment button carries its number in the "segment" property, and the handler maps that
  // number to a tab item.
  connect(ui.fullAdjustSegments, &QButtonGroup::buttonClicked, this, [this](QAbstractButton* b) {
    performActionFromFullAdjustmentClick(integerProperty(b, "segment"));
  });
  connect(ui.proEffectsSegments, &QButtonGroup::buttonClicked, this,
          [this](QAbstractButton* b) { performActionFromProEffectsClick(integerProperty(b, "segment")); });
  // A layer chosen on a page and one chosen with the window's own buttons reach the same two
  // slots, so both ways leave the window in the same state.
  connect(pages_, &AdjustmentPages::foregroundChosen, this,
          &AdjustmentControler::clickedForegroundRadiobutton);
  connect(pages_, &AdjustmentPages::backgroundChosen, this,
          &AdjustmentControler::clickedBackgroundRadiobutton);
  connect(ui.foregroundButtonColorPresets, &QAbstractButton::clicked, this,
          &AdjustmentControler::clickedForegroundRadiobutton);
  connect(ui.backgroundButtonColorPresets, &QAbstractButton::clicked, this,
          &AdjustmentControler::clickedBackgroundRadiobutton);
  // clicked comes from the user's action and not from setChecked, so refreshing these boxes does
  // not write back to the composition.
  connect(ui.checkboxOutputTransparency, &QAbstractButton::clicked, this,
          &AdjustmentControler::mainCheckboxChange);
  connect(ui.checkboxBlueLogic, &QAbstractButton::clicked, this, &AdjustmentControler::mainCheckboxChange);
  connect(ui.buttonHighSpeed, &QAbstractButton::clicked, this, &AdjustmentControler::fastProcessingRadio);
  connect(ui.buttonHighQuility, &QAbstractButton::clicked, this, &AdjustmentControler::highQualityRadio);
  connect(ui.sliderBlendEdges, &QSlider::valueChanged, this, &AdjustmentControler::sliderBlendEdgesChange);
  connect(ui.checkboxNoGreenScreenProcessing, &QAbstractButton::clicked, this,
          &AdjustmentControler::notGreenScreenProcessingChange);
  // activated: the user's choice, also of the item already shown (which then requests nothing).
  connect(ui.comboBoxImageSizes, &QComboBox::activated, this, &AdjustmentControler::comboBoxImageSizeChange);
  connect(pages_->keyingManualPage()->plvSaveOption(), &QAbstractButton::clicked, this,
          &AdjustmentControler::clickedSettingsStartupPLVFileSave);
  connectSettingsActions();
  connectEditorActions();
}

// The first peers set stay for good; a later call, even with null, is refused with a warning.
void AdjustmentControler::setPeers(ControlWindowPeers* peers) {
  if (peers_ != nullptr) {
    qWarning("The control window has its peers already; they are not replaced");
    return;
  }
  peers_ = peers;
}

// Runs more than once: at setup, when the window is first shown and again when the window system
// has framed it. Before framing the margins are zero, so only the last run accounts for the title
// bar.
void AdjustmentControler::placeWindow(const QRect& available) {
  QWidget& window = *myWindow;
  const QMargins margins = frameMargins(window);
  // The size its content asks for (its pages whole), and what is left of the screen for it.
  window.setMinimumSize(0, 0);
  // An earlier run left the size fixed, so both limits are lifted before the window is measured
  // and sized anew.
  window.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  const QSize least = window.minimumSizeHint().grownBy(margins);
  // Widening the preferred size to the minimum keeps wanted from being smaller than least in
  // either direction.
  const QSize wanted = window.sizeHint().expandedTo(window.minimumSizeHint()).grownBy(margins);
  // Stays 0 when there is no main window to leave room for; controlWindowFrame then goes by its
  // share of the screen alone. With a main window needing 600 plus 1 on each side, this is 602. On
  // a 1920 wide area that beats the 30 percent share of 576, leaving 1920 - 10 - 602 = 1308 for
  // this window.
  int mainLeastWidth = 0;
  if (roomFor_) {
    const QMargins mainMargins = frameMargins(*roomFor_);
    mainLeastWidth = roomFor_->minimumSizeHint().expandedTo(roomFor_->minimumSize()).width() +
                     mainMargins.left() + mainMargins.right();
  }
  const QRect frame = controlWindowFrame(wanted, least, mainLeastWidth, available);
  // Fixed from now on: nothing shown later (a retitled button, a long path) resizes the window.
  window.setFixedSize(frame.marginsRemoved(margins).size());
  setWindowFrame(window, frame);
  window.update();
}

void AdjustmentControler::UpdateAllUI() {
  updateMainUI();
  pages_->UpdateAllUI();
}

// The blockers last until the function returns. Without the one on the blend slider, setValue
// would run sliderBlendEdgesChange and request a pass merely for showing a value.
void AdjustmentControler::updateMainUI() {
  SystemInfo& si = *pMySystemInfo;
  Ui::ControlPickerWindow& ui = *ui_;
  const QSignalBlocker blockForeground(ui.foregroundButtonColorPresets);
  const QSignalBlocker blockBackground(ui.backgroundButtonColorPresets);
  const QSignalBlocker blockBlend(ui.sliderBlendEdges);
  const QSignalBlocker blockNoKeying(ui.checkboxNoGreenScreenProcessing);
  const QSignalBlocker blockHair(ui.checkboxAdvancedHairProcessing);
  const QSignalBlocker blockShadow(ui.checkboxAVPShadowRemoval);
  const QSignalBlocker blockTransparency(ui.checkboxOutputTransparency);
  const QSignalBlocker blockBlue(ui.checkboxBlueLogic);
  const QSignalBlocker blockQuality(ui.buttonHighQuility);
  const QSignalBlocker blockSpeed(ui.buttonHighSpeed);
  const QSignalBlocker blockSizes(ui.comboBoxImageSizes);

  (si.iActiveBitmap == 0 ? ui.foregroundButtonColorPresets : ui.backgroundButtonColorPresets)
      ->setChecked(true);
  // The slider brings a stored value outside its range into it.
  ui.sliderBlendEdges->setValue(si.iBlendEdges);
  // The value the slider accepted is written back so that display and composition agree: with a
  // slider maximum of 50, a stored 70 becomes 50 in both.
  si.iBlendEdges = ui.sliderBlendEdges->value();
  ui.checkboxNoGreenScreenProcessing->setChecked(si.bShowOrgImage);
  ui.checkboxAdvancedHairProcessing->setChecked(si.bAdvancedHairDetectionON);
  ui.checkboxAVPShadowRemoval->setChecked(si.bAVPShadowRemoval);
  ui.checkboxOutputTransparency->setChecked(si.bOutputTransparency);
  ui.checkboxBlueLogic->setChecked(si.bUseBlueLogic);
  (si.bAdvancedBlending ? ui.buttonHighQuility : ui.buttonHighSpeed)->setChecked(true);
  // The stored name takes precedence over the stored index, which may no longer fit the list. When
  // no size has that name the result is negative and the index stays as it was.
  const int named = lastImageSizeNamed(si, si.imageSizeName());
  if (named >= 0) si.iSelecteImageSize = named;
  ui.comboBoxImageSizes->setCurrentIndex(
      si.iSelecteImageSize < ui.comboBoxImageSizes->count() ? si.iSelecteImageSize.load() : -1);
}

// Entries are added in the order of oImageSize, so a combo box index is also an index into that
// array; comboBoxImageSizeChange relies on this. An index past the end shows no selection.
void AdjustmentControler::updateComboBoxImageSize() {
  const SystemInfo& si = *pMySystemInfo;
  QComboBox* sizes = ui_->comboBoxImageSizes;
  const QSignalBlocker block(sizes);
  sizes->clear();
  for (int i = 0; i < imageSizeCount(si); ++i) {
    sizes->addItem(QString::fromStdString(si.oImageSize[static_cast<std::size_t>(i)].sName));
  }
  sizes->setCurrentIndex(si.iSelecteImageSize < sizes->count() ? si.iSelecteImageSize.load() : -1);
}

void AdjustmentControler::updateScaleUI() {
  pages_->updateScaleUI();
  // The posted redraw may run after this call has returned, so the closure carries self_ and tests
  // it when it runs.
  postToMain([self = self_] {
    if (self) self->redrawScaleView();
  });
}

void AdjustmentControler::redrawScaleView() {
  if (peers_ != nullptr) peers_->redrawScaleView();
}

// Only records whether a pass is running and lets applyControlStates decide. Enabling the buttons
// directly would also switch on those whose feature is unavailable.
void AdjustmentControler::setPassControlsEnabled(bool enabled, const std::string& saveTitle) {
  setSaveTitle(saveTitle);
  passRunning_ = !enabled;
  applyControlStates();
}

void AdjustmentControler::applyControlStates() {
  // A control is enabled when its feature, if it has one, is on and it is not held by a running
  // pass. During a pass the editor button is therefore disabled even with its feature on, while
  // the freeze button, not pass-locked, stays usable. Entries whose control is null are skipped.
  for (const SwitchedControl& switched : switched_) {
    if (!switched.control) continue;
    const bool available = !switched.feature || featureOn_[static_cast<std::size_t>(*switched.feature)];
    // Set as a property because the list holds plain QObjects, so it can take actions as well as
    // widgets.
    switched.control->setProperty("enabled", available && !(switched.passLocked && passRunning_));
  }
}

// The states are applied at once, so a control added in the middle of a pass is disabled right
// away.
void AdjustmentControler::lockDuringPasses(QObject* control) {
  switched_.push_back({control, std::nullopt, true});
  applyControlStates();
}

void AdjustmentControler::addFeatureControl(Feature feature, QObject* control, bool passLocked) {
  switched_.push_back({control, feature, passLocked});
  applyControlStates();
}

// Switching a feature on during a pass does not free its pass-locked controls; they follow when
// the pass ends.
void AdjustmentControler::setFeatureAvailable(Feature feature, bool available) {
  featureOn_[static_cast<std::size_t>(feature)] = available;
  applyControlStates();
}

bool AdjustmentControler::featureAvailable(Feature feature) const {
  return featureOn_[static_cast<std::size_t>(feature)];
}

void AdjustmentControler::showSelectedImageSize(int selectedSize) {
  QComboBox* sizes = ui_->comboBoxImageSizes;
  const QSignalBlocker block(sizes);
  sizes->setCurrentIndex(selectedSize >= 0 && selectedSize < sizes->count() ? selectedSize : -1);
}

void AdjustmentControler::setSaveTitle(const std::string& title) {
  ui_->mainButtonSave->setText(QString::fromStdString(title));
}

// An open editor is left before any tab is chosen, so clicking the editor tab again exits the
// editor and enters it anew. The event flag is cleared for every tab and set again only by key 3.
void AdjustmentControler::selectMainTab(QAbstractButton* sender) {
  SystemInfo& si = *pMySystemInfo;
  Ui::ControlPickerWindow& ui = *ui_;
  for (QAbstractButton* selector : ui.mainSelectorGroup->buttons()) selector->setChecked(false);
  si.bEventModeShowing = false;
  if (peers_ != nullptr && peers_->isEditorOpen()) peers_->exitEditorMode();
  if (sender != nullptr) sender->setChecked(true);
  switch (const int key = integerProperty(sender, "keyEquivalent")) {
    // Keys 0 and 1 share the first page of the main view. They differ in the segment selector
    // shown and in which remembered item is opened.
    case 0:
      ui.fullAdjustSegmentedControl->show();
      ui.proEffectsSegmentedControl->hide();
      ui.mainTabView->setCurrentIndex(0);
      ui.AdjustmentTabView->setCurrentIndex(si.iSelectedAdjustment);
      break;
    case 1:
      ui.proEffectsSegmentedControl->show();
      ui.fullAdjustSegmentedControl->hide();
      ui.mainTabView->setCurrentIndex(0);
      ui.AdjustmentTabView->setCurrentIndex(si.iSelectedEffect);
      break;
    case 2:
      if (peers_ != nullptr) {
        peers_->enterEditorMode();
        peers_->updateEditorUI();
      }
      ui.mainTabView->setCurrentIndex(2);
      break;
    case 3:
      si.bEventModeShowing = true;
      if (peers_ != nullptr) peers_->batchButtonClicked();
      ui.mainTabView->setCurrentIndex(3);
      break;
    // Any other key is used directly as the page index.
    default:
      ui.mainTabView->setCurrentIndex(key);
      break;
  }
}

void AdjustmentControler::selectAdjustmentTab(QAbstractButton* sender) {
  ui_->AdjustmentTabView->setCurrentIndex(integerProperty(sender, "alternateTitle"));
}

void AdjustmentControler::selectEffectsTab(QAbstractButton* sender) {
  ui_->EffectsTabView->setCurrentIndex(integerProperty(sender, "alternateTitle"));
}

// The item is stored in the composition as well as shown, so selectMainTab can return to it when
// the user comes back to the adjust tab.
void AdjustmentControler::performActionFromFullAdjustmentClick(int segment) {
  pMySystemInfo->iSelectedAdjustment = adjustmentItemForSegment(segment);
  ui_->AdjustmentTabView->setCurrentIndex(pMySystemInfo->iSelectedAdjustment);
}

void AdjustmentControler::performActionFromProEffectsClick(int segment) {
  pMySystemInfo->iSelectedEffect = effectsItemForSegment(segment);
  ui_->AdjustmentTabView->setCurrentIndex(pMySystemInfo->iSelectedEffect);
}

// Layer 0 is the foreground and 1 the background. Besides the buttons, the file actions call these
// two slots to refresh the layer panels.
void AdjustmentControler::clickedForegroundRadiobutton() {
  pMySystemInfo->iActiveBitmap = 0;
  refreshLayerPages();
}

void AdjustmentControler::clickedBackgroundRadiobutton() {
  pMySystemInfo->iActiveBitmap = 1;
  refreshLayerPages();
}

// The call may come from a page or a file action rather than from the window's own buttons, so
// updateMainUI first checks the button of the active layer. The pages, the scale view and the
// colour panels of the peers then follow that layer.
void AdjustmentControler::refreshLayerPages() {
  updateMainUI();
  pages_->refreshLayerPages();
  redrawScaleView();
  if (peers_ != nullptr) {
    peers_->setAllSelectiveColorText();
    peers_->updateUIForColorOverlayPanel();
  }
}

// Serves both boxes and reads both, whichever was clicked. The estimate is dropped before
// StartUpdate so that the requested pass no longer finds the old one.
void AdjustmentControler::mainCheckboxChange() {
  SystemInfo& si = *pMySystemInfo;
  si.bOutputTransparency = ui_->checkboxOutputTransparency->isChecked();
  si.bUseBlueLogic = ui_->checkboxBlueLogic->isChecked();
  // The backdrop colour is estimated again for the new backdrop choice.
  if (si.pCombinedBitmapInfo) si.pCombinedBitmapInfo->bHaveBaseGreen = false;
  si.StartUpdate();
}

void AdjustmentControler::fastProcessingRadio() {
  pMySystemInfo->bAdvancedBlending = false;
  pMySystemInfo->StartUpdate();
}

void AdjustmentControler::highQualityRadio() {
  pMySystemInfo->bAdvancedBlending = true;
  pMySystemInfo->StartUpdate();
}

void AdjustmentControler::sliderBlendEdgesChange() {
  pMySystemInfo->iBlendEdges = ui_->sliderBlendEdges->value();
  pMySystemInfo->StartUpdate();
}

void AdjustmentControler::notGreenScreenProcessingChange() {
  pMySystemInfo->bShowOrgImage = ui_->checkboxNoGreenScreenProcessing->isChecked();
  pMySystemInfo->StartUpdate();
}

// When the choice is turned down, the combo box goes back to the stored size and no pass is
// requested. Otherwise the peers hear of the new size before the pass is requested.
void AdjustmentControler::comboBoxImageSizeChange() {
  if (!chooseOutputSize(*pMySystemInfo, ui_->comboBoxImageSizes->currentIndex())) {
    // A refused entry must not stay shown as the size in use.
    showSelectedImageSize(pMySystemInfo->iSelecteImageSize);
    return;
  }
  if (peers_ != nullptr) peers_->imageSizeChange();
  pMySystemInfo->StartUpdate();
}

// The composition is set before the window shows, so it first appears with its values and a
// fitting size. The second placement is armed before show because it waits for the show event.
std::unique_ptr<AdjustmentControler> createControlWindow(SystemInfo& composition) {
  auto controller = std::make_unique<AdjustmentControler>();
  controller->setSystemInfo(composition);
  // The closure may hold a plain pointer: the watch that keeps it is a child of the window, which
  // the controller owns, so it does not outlive the controller.
  AdjustmentControler* placed = controller.get();
  placeAgainWhenFramed(*controller->window(),
                       [placed] { placed->placeWindow(availableArea(*placed->window())); });
  controller->window()->show();
  return controller;
}

}  // namespace plovik
