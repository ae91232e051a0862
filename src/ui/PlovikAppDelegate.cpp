#include "ui/PlovikAppDelegate.h"

#include <QAction>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/Paths.h"
#include "ui/BatchPage.h"
#include "ui/EventPage.h"
#include "ui/FileMenus.h"
#include "ui/editor/BrushPanel.h"
#include "ui/mail/DeliveryPage.h"
#include "ui/print/BatchPrintPage.h"
#include "ui/print/PrintTemplatePanels.h"
#include "ui_ControlPickerWindow.h"
#include "workflows/CatalogueEdits.h"
#include "workflows/print/TemplatePrint.h"

namespace plovik {

PlovikAppDelegate::PlovikAppDelegate(std::chrono::milliseconds workerIdle)
    : composition_(std::make_unique<SystemInfo>()) {
  pMySystemInfo = composition_.get();
  plvImagePath = homeDir() + "/Pictures/Plovik/";
  worker_ = std::make_unique<Worker>(*composition_, viewInput_, stages_, workerIdle);
  worker_->attachIdleSteps(&idleSteps_);
  worker_->StartMainThread();
}

PlovikAppDelegate::~PlovikAppDelegate() {
  if (eventMode_) eventMode_->quit();
  foregroundSelector_.closeIdleStep();
  worker_->stop();
  worker_->attachHost(nullptr);
  if (batchPrinter_) {
    batchPrinter_->stop();
    batchPrinter_->join();
  }
  if (mainWindow_) mainWindow_->mainView()->setPanels(nullptr);
}

void PlovikAppDelegate::applicationDidFinishLaunching() {
  SystemInfo& si = *composition_;
  controlWindow_ = createControlWindow(si);
  pMyAdjustmetnControler = controlWindow_.get();
  controlWindow_->setPeers(&peers_);
  // Closing the main window quits; the control window alone keeps nothing running.
  controlWindow_->window()->setAttribute(Qt::WA_QuitOnClose, false);
  proFeatures_ = std::make_unique<ProFeaturesController>(*controlWindow_);
  proFeaturesController = proFeatures_.get();
  proFeatures_->setSystemInfo(si);
  passHooks_ = std::make_unique<ControlWindowPassHooks>(*controlWindow_, si);
  scalePanel_.controller = controlWindow_.get();
  scalePanel_.peers = &peers_;
  scalePanel_.labels = proFeatures_.get();
  // The placement miniatures; the label page's gets its composition here until its panel's controller
  // exists.
  peers_.scaleView = &controlWindow_->scaleView();
  peers_.textScaleView = controlWindow_->ui().myTextScaleView;
  peers_.textScaleView->setSystemInfo(si);
  // The batch runs in the worker's idle cycles; its page is the control window's batch tab.
  batch_ = std::make_unique<BatchController>(si);
  batch_->registerIdleStep(idleSteps_);
  QWidget* batchTab = controlWindow_->ui().pageBatchEvent;
  auto* batchLayout = new QVBoxLayout(batchTab);
  auto* batchPage = new BatchPage(*batch_, batchTab);
  batchLayout->addWidget(batchPage);
  peers_.batchPage = batchPage;
  // A settings file of the batch with another output size refits both miniatures.
  QObject::connect(batchPage, &BatchPage::imageSizeChange, batchPage, [this] { peers_.imageSizeChange(); });
  // Printing and mail share the tab with the batch.
  printSink_ = std::make_unique<PrinterSink>();
  printPanel_ = std::make_unique<PrintDialogPanel>(controlWindow_->window());
  mail_ = std::make_unique<SendSomeMail>(si, loadDeliveryConfiguration());
  auto* delivery = new DeliveryPage(si, *mail_, *printSink_, printPanel_.get(), batchTab);
  batchLayout->addWidget(delivery);
  // The template editor's changes reach the three print-template lists.
  peers_.templateListRefills = [delivery = QPointer<DeliveryPage>(delivery)] {
    if (!delivery) return;
    PrintTemplatePanels& lists = delivery->templatePanels();
    lists.updatePrinterTemplateCombobox();
    lists.updateBatchPrinterTemplateCombobox();
    lists.updateEventPrinterTemplateCombobox();
  };
  batchPrinter_ = std::make_unique<BatchPrinter>(si, *printSink_);
  auto* batchPrintPage = new BatchPrintPage(*batchPrinter_, batchTab);
  batchLayout->addWidget(batchPrintPage);
  peers_.batchPrintPage = batchPrintPage;
  // The event shot browsers; the event tab places their strips.
  const PLVInfo& settings = *si.oPLVInfo;
  foregroundSelector_.updateFolder(settings.sEventModeForegroundFolder);
  foregroundSelector_.setOutputFolder(settings.sEventModeOutputFolder);
  foregroundSelector_.updateUI();
  foregroundSelector_.registerIdleStep(idleSteps_);
  backgroundSelector_.updateFolder(settings.sEventModeBackgroundVertFolder);
  peers_.foregroundSelector = &foregroundSelector_;
  peers_.backgroundSelector = &backgroundSelector_;
  // The event composition and the event tab.
  eventComposition_ = std::make_unique<SystemInfo>();
  // The size and template editors change the main composition's tables; event prints and sizes use
  // the event composition's copy, which follows each change.
  peers_.catalogueHandOver = [this] { copyCatalogues(*composition_, *eventComposition_); };
  eventDelivery_ = std::make_unique<EventSendAndPrint>(*mail_, *printSink_);
  eventMode_ =
      std::make_unique<EventMode>(si, *eventComposition_, eventOperations_, *eventDelivery_, nullptr);
  EventPage::Hooks eventHooks;
  eventHooks.updateAllUI = [this] { controlWindow_->UpdateAllUI(); };
  eventHooks.applyOutputSize = [this](int index) {
    controlWindow_->ui().comboBoxImageSizes->setCurrentIndex(index);
    controlWindow_->comboBoxImageSizeChange();
  };
  eventHooks.enterEventMode = [this](bool event) {
    if (!mainWindow_) return;
    if (event) {
      mainWindow_->mainView()->EnterEventMode();
    } else {
      mainWindow_->mainView()->ExitEditorMode();
    }
  };
  eventHooks.mailSetup = [this] { return mail_->currentSetup(); };
  auto* deliveryPage = batchTab->findChild<DeliveryPage*>();
  eventHooks.showEventPrinterTemplate = [deliveryPage] {
    if (deliveryPage) deliveryPage->templatePanels().showEventPrinterTemplate();
  };
  auto* eventPage = new EventPage(si, *eventMode_, foregroundSelector_, backgroundSelector_,
                                  mail_->configuration(), std::move(eventHooks), batchTab);
  batchLayout->addWidget(eventPage);
  eventMode_->setStatus(eventPage);
  peers_.eventPage = eventPage;

  mainWindow_ = std::make_unique<MainViewController>();
  mainViewController = mainWindow_.get();
  mainWindow_->setSystemInfo(si, viewInput_);
  mainWindow_->mainView()->setPanels(&scalePanel_);
  // The brush editor: its panel is the control window's edit tab, and the Edit button opens it.
  QWidget* editTab = controlWindow_->ui().pageEditor;
  auto* brushPanel = new BrushPanel(*mainWindow_->mainView(), editTab);
  (new QVBoxLayout(editTab))->addWidget(brushPanel);
  peers_.mainView = mainWindow_->mainView();
  peers_.brushPanel = brushPanel;
  controlWindow_->setFeatureAvailable(Feature::Editor, true);
  dialogs_ = std::make_unique<QtFileDialogs>(mainWindow_.get());
  peers_.fileDialogs = dialogs_.get();
  peers_.textScaleView->setMainView(mainWindow_->mainView());
  filePanels_ = std::make_unique<WindowFileActionPanels>(*controlWindow_, *mainWindow_, proFeatures_.get());
  fileActions_ = std::make_unique<FileActions>(si, *dialogs_, *filePanels_);
  QMenuBar& menus = *mainWindow_->menuBar();
  addFileActionMenus(menus, *fileActions_);
  addPrintActions(
      menus, [this] { runPageLayout(); }, [this] { printImage(); });
  Ui::ControlPickerWindow& controls = controlWindow_->ui();
  // One rule for File > Save and the Save button: neither saves a half-drawn composite.
  controlWindow_->lockDuringPasses(menus.findChild<QAction*>("saveImage"));
  controlWindow_->addFeatureControl(Feature::Help, menus.findChild<QAction*>("showPLVHelp"), false);
  controlWindow_->addFeatureControl(Feature::Share, menus.findChild<QAction*>("facebookBack"), false);
  // Printing is built: File > Print follows the Print button's rule, never printing a half-drawn composite.
  controlWindow_->addFeatureControl(Feature::Print, menus.findChild<QAction*>("printImage"), true);
  controlWindow_->setFeatureAvailable(Feature::Print, true);
  controlWindow_->setFeatureAvailable(Feature::Freeze, true);
  for (auto [button, action] : {std::pair{controls.mainButtonSave, "saveImage"},
                                std::pair{controls.buttonLoadForeground, "loadForeground"},
                                std::pair{controls.buttonLoadBackground, "loadBackground"},
                                std::pair{controls.mainButtonPrint, "printImage"},
                                std::pair{controls.buttonLoadFrameOverlay, "loadFrameOverlay"},
                                std::pair{controls.buttonLoadForegroundOverlay, "loadForegroundOverlay"},
                                std::pair{controls.buttonLoadBackgroundOverlay, "loadBackgroundOverlay"}}) {
    QObject::connect(button, &QPushButton::clicked, menus.findChild<QAction*>(action), &QAction::trigger);
  }
  QObject::connect(proFeatures_->labelImageButton(), &QAbstractButton::clicked,
                   menus.findChild<QAction*>("loadImage"), &QAction::trigger);
  host_ = std::make_unique<MainWindowHost>(si, *mainWindow_);
  host_->setControlWindow(passHooks_.get());
  host_->setLabelPanels(proFeatures_.get());
  worker_->attachHost(host_.get());
  mainWindow_->show();

  si.iSelectedAdjustment = 0;
  si.iSelectedEffect = 12;
  for (QPushButton* button : {controls.mainSelectorButtonEffects, controls.mainSelectorButtonEdit,
                              controls.mainSelectorButtonBatch, controls.mainButtonGallery})
    button->show();

  si.pForegroundBitmapInfo->bOrgFileChange = true;
  si.StartUpdate();
}

void PlovikAppDelegate::runPageLayout() {
  plovik::runPageLayout(mainWindow_ ? static_cast<QWidget*>(mainWindow_.get()) : nullptr);
}

void PlovikAppDelegate::printImage() {
  if (!printSink_) return;
  printComposite(*composition_, composition_->oPLVInfo->iSelectedPrinterTemplate, *printSink_,
                 printPanel_.get());
}

void PlovikAppDelegate::openHandedOverFiles(const HandOver& handOver) {
  if (fileActions_) fileActions_->openHandedOverFiles(handOver);
}

}  // namespace plovik
