#include "ui/PlovikAppDelegate.h"

#include <QPushButton>
#include <QVBoxLayout>

#include "platform/Paths.h"
#include "ui/BatchPage.h"
#include "ui/FileMenus.h"
#include "ui/mail/DeliveryPage.h"
#include "ui_ControlPickerWindow.h"
#include "workflows/print/TemplatePrint.h"

namespace plovik {

PlovikAppDelegate::PlovikAppDelegate(std::chrono::milliseconds workerIdle)
    : composition_(std::make_unique<SystemInfo>()) {
  pMySystemInfo = composition_.get();
  plvImagePath = homeDir() + "/Pictures/Plovik/";
  worker_ = std::make_unique<Worker>(*composition_, viewInput_, stages_, workerIdle);
  worker_->StartMainThread();
}

PlovikAppDelegate::~PlovikAppDelegate() {
  worker_->stop();
  worker_->attachHost(nullptr);
  worker_->attachIdleSteps(nullptr);
  if (mainWindow_) mainWindow_->mainView()->setPanels(nullptr);
}

void PlovikAppDelegate::applicationDidFinishLaunching() {
  SystemInfo& si = *composition_;
  controlWindow_ = createControlWindow(si);
  pMyAdjustmetnControler = controlWindow_.get();
  passHooks_ = std::make_unique<ControlWindowPassHooks>(*controlWindow_);
  scalePanel_.controller = controlWindow_.get();
  // The batch runs in the worker's idle cycles; its page is the control window's batch tab.
  batch_ = std::make_unique<BatchController>(si);
  worker_->attachIdleSteps(batch_.get());
  QWidget* batchTab = controlWindow_->ui().pageBatchEvent;
  auto* batchLayout = new QVBoxLayout(batchTab);
  batchLayout->addWidget(new BatchPage(*batch_, batchTab));
  // Printing and mail share the tab with the batch.
  printSink_ = std::make_unique<PrinterSink>();
  printPanel_ = std::make_unique<PrintDialogPanel>(controlWindow_->window());
  mail_ = std::make_unique<SendSomeMail>(si, loadDeliveryConfiguration());
  batchLayout->addWidget(new DeliveryPage(si, *mail_, *printSink_, printPanel_.get(), batchTab));

  mainWindow_ = std::make_unique<MainViewController>();
  mainViewController = mainWindow_.get();
  mainWindow_->setSystemInfo(si, viewInput_);
  mainWindow_->mainView()->setPanels(&scalePanel_);
  dialogs_ = std::make_unique<QtFileDialogs>(mainWindow_.get());
  filePanels_ = std::make_unique<WindowFileActionPanels>(*controlWindow_, *mainWindow_);
  fileActions_ = std::make_unique<FileActions>(si, *dialogs_, *filePanels_);
  addFileActionMenus(*mainWindow_->menuBar(), *fileActions_);
  QObject::connect(controlWindow_->ui().mainButtonSave, &QPushButton::clicked,
                   [actions = fileActions_.get()] { actions->saveImage(); });
  addPrintActions(
      *mainWindow_->menuBar(), [this] { runPageLayout(); }, [this] { printImage(); });
  QObject::connect(controlWindow_->ui().mainButtonPrint, &QPushButton::clicked, [this] { printImage(); });
  host_ = std::make_unique<MainWindowHost>(si, *mainWindow_);
  host_->setControlWindow(passHooks_.get());
  worker_->attachHost(host_.get());
  mainWindow_->show();

  si.iSelectedAdjustment = 0;
  si.iSelectedEffect = 12;
  Ui::ControlPickerWindow& controls = controlWindow_->ui();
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

void PlovikAppDelegate::openHandedOverFiles(const std::vector<std::string>& paths) {
  if (fileActions_) fileActions_->openHandedOverFiles(paths);
}

}  // namespace plovik
