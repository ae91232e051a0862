#pragma once
// The application's delegate: it builds the main composition and starts the worker before any window
// exists, then, when launching finishes, loads the control window and the main window, hands the
// composition to each in a fixed order and requests the first pass that reaches the screen.
#include <memory>
#include <string>

#include "engine/EngineOperations.h"
#include "engine/RenderPasses.h"
#include "engine/ViewInput.h"
#include "engine/Worker.h"
#include "model/SystemInfo.h"
#include "ui/AdjustmentControler.h"
#include "ui/ControlWindowPassHooks.h"
#include "ui/ControlWindowPeers.h"
#include "ui/MainViewController.h"
#include "ui/MainWindowHost.h"
#include "ui/PlacementPanels.h"
#include "ui/ProFeaturesController.h"
#include "ui/QtFileDialogs.h"
#include "ui/WindowFileActionPanels.h"
#include "ui/print/PrintDialogs.h"
#include "workflows/BatchController.h"
#include "workflows/FileActions.h"
#include "workflows/TapeDeckFileSelector.h"
#include "workflows/event/EventMode.h"
#include "workflows/print/BatchPrint.h"
#include "workflows/mail/SendSomeMail.h"

namespace plovik {

class PlovikAppDelegate {
 public:
  // Builds the main composition and starts its worker. workerIdle is the worker's sleep when idle.
  explicit PlovikAppDelegate(std::chrono::milliseconds workerIdle = std::chrono::milliseconds(100));
  // Stops and joins the worker while the windows it posts to still exist.
  ~PlovikAppDelegate();
  PlovikAppDelegate(const PlovikAppDelegate&) = delete;
  PlovikAppDelegate& operator=(const PlovikAppDelegate&) = delete;

  void applicationDidFinishLaunching();
  // Files from the command line, another application or a second instance (FileActions).
  void openHandedOverFiles(const HandOver& handOver);
  // The page-layout panel; its paper is then the one every print uses.
  void runPageLayout();
  // The interactive print of the composite with the interactive template (File menu, Print button).
  void printImage();

  SystemInfo* pMySystemInfo = nullptr;
  // The home folder followed by "Pictures/Plovik/": root of the automatic overlay search.
  std::string plvImagePath;
  AdjustmentControler* pMyAdjustmetnControler = nullptr;
  ProFeaturesController* proFeaturesController = nullptr;
  MainViewController* mainViewController = nullptr;

 private:
  // Placing with the mouse refreshes the control window's scale panel and the label miniature.
  class ScalePanel final : public PlacementPanels {
   public:
    AdjustmentControler* controller = nullptr;
    ControlWindowPeers* peers = nullptr;
    void updateScaleUI() override {
      if (controller) controller->updateScaleUI();
    }
    void redrawTextScaleView() override {
      if (peers && peers->textScaleView) peers->textScaleView->update();
    }
    // The label panels.
    ProFeaturesController* labels = nullptr;
    void editLabel(int index) override {
      if (labels) labels->editLabel(index);
    }
    void deleteLabel(SystemInfo& composition, int index) override {
      if (labels) labels->deleteTextItemRow(index);
    }
    void labelListChanged() override {
      if (labels) labels->labelListChanged();
    }
    void labelScaleChanged(double scaleX, double scaleY) override {
      if (labels) labels->labelScaleChanged(scaleX, scaleY);
    }
  };

  std::unique_ptr<SystemInfo> composition_;
  ViewInput viewInput_;
  EngineOperations operations_;
  RenderPasses stages_{operations_};
  // The worker's one idle-steps object; each workflow registers its step with it.
  IdleSteps idleSteps_;
  std::unique_ptr<Worker> worker_;
  // These outlive the control window, whose batch and delivery pages refer to them.
  std::unique_ptr<BatchController> batch_;
  std::unique_ptr<PrinterSink> printSink_;
  std::unique_ptr<PrintDialogPanel> printPanel_;
  std::unique_ptr<SendSomeMail> mail_;
  // Batch printing; its thread is stopped and joined before the page goes.
  std::unique_ptr<BatchPrinter> batchPrinter_;
  // The event shot browsers: the folder of new shots (rescanned by the worker while the batch and
  // event tab shows; the worker is stopped before they go) and the portrait backgrounds.
  TapeDeckFileSelector foregroundSelector_;
  TapeDeckFileSelector backgroundSelector_;
  // Event mode: its own composition (made after the control window, a second full construction),
  // rendered by the event thread alone with operations of its own; the thread is quit and joined
  // before the mail sender, the print sink and the pages it reports to go.
  std::unique_ptr<SystemInfo> eventComposition_;
  EngineOperations eventOperations_;
  std::unique_ptr<EventSendAndPrint> eventDelivery_;
  std::unique_ptr<EventMode> eventMode_;
  // What the control window reaches around it; handed to it once, at launch.
  ControlWindowPeers peers_;
  std::unique_ptr<AdjustmentControler> controlWindow_;
  // Works on the control window's form, so it goes before the window does.
  std::unique_ptr<ProFeaturesController> proFeatures_;
  std::unique_ptr<ControlWindowPassHooks> passHooks_;
  std::unique_ptr<MainViewController> mainWindow_;
  std::unique_ptr<MainWindowHost> host_;
  std::unique_ptr<QtFileDialogs> dialogs_;
  std::unique_ptr<WindowFileActionPanels> filePanels_;
  std::unique_ptr<FileActions> fileActions_;
  ScalePanel scalePanel_;
};

}  // namespace plovik
