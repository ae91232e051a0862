#include "ui/PlovikAppDelegate.h"

#include <QPushButton>

#include "platform/Paths.h"
#include "ui_ControlPickerWindow.h"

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
  if (mainWindow_) mainWindow_->mainView()->setPanels(nullptr);
}

void PlovikAppDelegate::applicationDidFinishLaunching() {
  SystemInfo& si = *composition_;
  controlWindow_ = createControlWindow(si);
  pMyAdjustmetnControler = controlWindow_.get();
  passHooks_ = std::make_unique<ControlWindowPassHooks>(*controlWindow_);
  scalePanel_.controller = controlWindow_.get();

  mainWindow_ = std::make_unique<MainViewController>();
  mainViewController = mainWindow_.get();
  mainWindow_->setSystemInfo(si, viewInput_);
  mainWindow_->mainView()->setPanels(&scalePanel_);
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

}  // namespace plovik
