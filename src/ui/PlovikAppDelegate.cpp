#include "ui/PlovikAppDelegate.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/Paths.h"
#include "platform/PrintSink.h"
#include "ui/production/EventPage.h"
#include "ui/menus/FileMenus.h"
#include "ui/KeyEquivalentKeys.h"
#include "ui/editor/BrushPanel.h"
#include "ui/print/PrintDialogs.h"
#include "ui/WindowPlacement.h"
#include "ui_ControlPickerWindow.h"
#include "workflows/files/ForegroundOpening.h"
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
  if (proFeatures_) proFeatures_->quitEventMode();
  worker_->stop();
  worker_->attachHost(nullptr);
  if (mainWindow_) mainWindow_->mainView()->setPanels(nullptr);
}

void PlovikAppDelegate::applicationDidFinishLaunching() {
  SystemInfo& si = *composition_;
  // The composition goes to the adjustment panel first (made with it), then to the production panels.
  screenKeeper_ = keepWindowsOnScreen();
  controlWindow_ = createControlWindow(si);
  pMyAdjustmetnControler = controlWindow_.get();
  controlWindow_->setPeers(&peers_);
  // Closing the main window quits; the control window alone keeps nothing running.
  controlWindow_->window()->setAttribute(Qt::WA_QuitOnClose, false);
  // The placement miniatures.
  peers_.scaleView = &controlWindow_->scaleView();
  peers_.textScaleView = controlWindow_->ui().myTextScaleView;
  proFeatures_ = std::make_unique<ProFeaturesController>(*controlWindow_, idleSteps_);
  proFeaturesController = proFeatures_.get();
  proFeatures_->setSystemInfo(si);
  // Then to the compare and review panels.
  compareFiles_ = std::make_unique<CompareFiles>();
  compareFilesContoler = compareFiles_.get();
  compareFiles_->setSystemInfo(si);
  reviewBatchOutput_ = std::make_unique<ReviewBatchOutput>();
  reviewBatchOutputControler = reviewBatchOutput_.get();
  reviewBatchOutput_->setSystemInfo(si);
  passHooks_ = std::make_unique<ControlWindowPassHooks>(*controlWindow_, si);
  passHooks_->setProFeatures(proFeatures_.get());
  scalePanel_.controller = controlWindow_.get();
  scalePanel_.peers = &peers_;
  scalePanel_.labels = proFeatures_.get();

  mainWindow_ = std::make_unique<MainViewController>();
  mainViewController = mainWindow_.get();
  mainWindow_->keepLeftOf(controlWindow_->window());
  controlWindow_->leaveRoomFor(mainWindow_.get());
  mainWindow_->setSystemInfo(si, viewInput_);
  mainWindow_->mainView()->setPanels(&scalePanel_);
  // The brush editor: its panel is the control window's edit tab, and the Edit button opens it.
  QWidget* editTab = controlWindow_->ui().pageEditor;
  auto* brushPanel = new BrushPanel(*mainWindow_->mainView(), editTab);
  (new QVBoxLayout(editTab))->addWidget(brushPanel);
  peers_.mainView = mainWindow_->mainView();
  proFeatures_->setBrushPanel(brushPanel);
  controlWindow_->setFeatureAvailable(Feature::Editor, true);
  dialogs_ = std::make_unique<QtFileDialogs>(mainWindow_.get());
  peers_.fileDialogs = dialogs_.get();
  peers_.textScaleView->setMainView(mainWindow_->mainView());
  filePanels_ = std::make_unique<WindowFileActionPanels>(*controlWindow_, *mainWindow_, proFeatures_.get());
  fileActions_ = std::make_unique<FileActions>(si, *dialogs_, *filePanels_);
  // The effect panels' image pickers.
  proFeatures_->pickEffectImage = [this](EffectImage image) { fileActions_->loadEffectImage(image); };
  QMenuBar& menus = *mainWindow_->menuBar();
  addFileActionMenus(menus, *fileActions_);
  // The review and compare panels: a Select or a pick refreshes the windows, a saved result reloads the
  // review, and the compare page's folder change uses the application's folder panel.
  filePanels_->setReviewBatchOutput(reviewBatchOutput_.get());
  reviewBatchOutput_->setFileActionPanels(filePanels_.get());
  compareFiles_->setFileActionPanels(filePanels_.get());
  compareFiles_->setFileDialogs(dialogs_.get());
  addPageMenu(menus, *reviewBatchOutput_, *compareFiles_);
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
  // Galleries, photo sorting, help, the social and About panels.
  if (auto* helpMenu = qobject_cast<QMenu*>(menus.findChild<QAction*>("showPLVHelp")->parent())) {
    QAction* about = helpMenu->addAction(QMenu::tr("About Plovik"));
    about->setObjectName("showAboutBox");
    about->setMenuRole(QAction::AboutRole);
    QObject::connect(about, &QAction::triggered, proFeatures_.get(), &ProFeaturesController::ShowAboutBox);
  }
  for (Feature feature : {Feature::Gallery, Feature::Share, Feature::Help})
    controlWindow_->setFeatureAvailable(feature, true);
  QObject::connect(proFeatures_->labelImageButton(), &QAbstractButton::clicked,
                   menus.findChild<QAction*>("loadImage"), &QAction::trigger);
  keyEquivalentKeys_ = std::make_unique<KeyEquivalentKeys>(*mainWindow_, *mainWindow_->mainView(),
                                                           *controlWindow_->window(), *brushPanel,
                                                           controlWindow_->window()->findChild<EventPage*>());
  host_ = std::make_unique<MainWindowHost>(si, *mainWindow_);
  host_->setControlWindow(passHooks_.get());
  worker_->attachHost(host_.get());
  mainWindow_->show();

  si.iSelectedAdjustment = 0;
  si.iSelectedEffect = 12;
  for (QPushButton* button :
       {controls.mainSelectorButtonEffects, controls.mainSelectorButtonEdit, controls.mainSelectorButtonBatch,
        controls.mainButtonGallery, controls.mainButtonAdjustGallery})
    button->show();

  // The default project was read before any window existed; the user hears of a failure now.
  if (!si.defaultProjectFailure.empty())
    showProjectNotOpened(si.oPLVInfo->sDefaultPLVFilePath, si.defaultProjectFailure);

  si.pForegroundBitmapInfo->bOrgFileChange = true;
  si.StartUpdate();
}

void PlovikAppDelegate::runPageLayout() {
  plovik::runPageLayout(mainWindow_ ? static_cast<QWidget*>(mainWindow_.get()) : nullptr);
}

void PlovikAppDelegate::printImage() {
  if (!proFeatures_) return;
  printComposite(*composition_, composition_->oPLVInfo->iSelectedPrinterTemplate, proFeatures_->printSink(),
                 proFeatures_->printPanel());
}

void PlovikAppDelegate::openHandedOverFiles(const HandOver& handOver) {
  if (fileActions_) fileActions_->openHandedOverFiles(handOver);
}

}  // namespace plovik
