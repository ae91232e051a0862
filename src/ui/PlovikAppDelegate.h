#pragma once
// The application's delegate: it builds the main composition and starts the worker before any window
// exists, then, when launching finishes, loads the control window and the main window, hands the
// composition to each in a fixed order and requests the first pass that reaches the screen.
#include <memory>
#include <string>

#include "engine/passes/EngineOperations.h"
#include "engine/passes/RenderPasses.h"
#include "engine/passes/ViewInput.h"
#include "engine/passes/Worker.h"
#include "model/composition/SystemInfo.h"
#include "ui/control/AdjustmentControler.h"
#include "ui/pages/CompareFiles.h"
#include "ui/control/ControlWindowPassHooks.h"
#include "ui/control/ControlWindowPeers.h"
#include "ui/KeyEquivalentKeys.h"
#include "ui/view/MainViewController.h"
#include "ui/view/MainWindowHost.h"
#include "ui/control/PlacementPanels.h"
#include "ui/production/ProFeaturesController.h"
#include "ui/pages/ReviewBatchOutput.h"
#include "ui/panels/QtFileDialogs.h"
#include "ui/menus/WindowFileActionPanels.h"
#include "workflows/files/FileActions.h"

namespace plovik {

class PlovikAppDelegate {
 public:
  // Builds the main composition and starts its worker. workerIdle is the worker's sleep when idle.
  explicit PlovikAppDelegate(std::chrono::milliseconds workerIdle = std::chrono::milliseconds(100));
  // Quits the event thread, then stops and joins the worker while the windows it posts to and the
  // production controller's idle steps still exist.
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
  // The compare and review panels' controllers.
  CompareFiles* compareFilesContoler = nullptr;
  ReviewBatchOutput* reviewBatchOutputControler = nullptr;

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
  // Fits every window into the screen as it shows; goes after the windows.
  std::unique_ptr<QObject> screenKeeper_;
  // What the control window reaches around it; handed to it once, at launch.
  ControlWindowPeers peers_;
  std::unique_ptr<AdjustmentControler> controlWindow_;
  // Works on the control window's form, so it goes before the window does. It owns the production
  // tabs, their threads and the event composition.
  std::unique_ptr<ProFeaturesController> proFeatures_;
  std::unique_ptr<ControlWindowPassHooks> passHooks_;
  std::unique_ptr<MainViewController> mainWindow_;
  std::unique_ptr<MainWindowHost> host_;
  // Declared after the windows whose keys it binds, so it goes first.
  std::unique_ptr<KeyEquivalentKeys> keyEquivalentKeys_;
  std::unique_ptr<QtFileDialogs> dialogs_;
  std::unique_ptr<WindowFileActionPanels> filePanels_;
  std::unique_ptr<FileActions> fileActions_;
  ScalePanel scalePanel_;
  // The compare and review panels refer to the file panels and dialogs above, so they go first.
  std::unique_ptr<CompareFiles> compareFiles_;
  std::unique_ptr<ReviewBatchOutput> reviewBatchOutput_;
};

}  // namespace plovik
