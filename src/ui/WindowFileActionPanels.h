#pragma once
// The windows' side of the file actions: what a load or save asks of the control window, its
// production panels and the main window. Panels that do not exist yet (review pages) have nothing to
// refresh.
#include <QPointer>

#include "ui/AdjustmentControler.h"
#include "ui/MainViewController.h"
#include "ui/ProFeaturesController.h"
#include "workflows/FileActionPanels.h"

namespace plovik {

class WindowFileActionPanels final : public FileActionPanels {
 public:
  WindowFileActionPanels(AdjustmentControler& controls, MainViewController& mainWindow,
                         ProFeaturesController* proFeatures = nullptr)
      : controls_(&controls), mainWindow_(&mainWindow), proFeatures_(proFeatures) {}

  // The control window's checkboxForegroundReset and checkboxBackgroundReset.
  bool resetOnForeground() const override;
  bool resetOnBackground() const override;
  void updateAllUI() override {
    if (controls_) controls_->UpdateAllUI();
    if (proFeatures_) proFeatures_->UpdateAllUI();
  }
  void setGreenGuardStatusVisible(bool visible) override {
    if (proFeatures_) proFeatures_->setGreenGuardStatusVisible(visible);
  }
  void updateOverlayUI() override {
    if (proFeatures_) proFeatures_->updateOverlayUI();
  }
  void effectImageChosen(EffectImage) override {}
  void labelImageChosen(FontObject& label) override {
    if (proFeatures_) proFeatures_->labelImageChosen(label);
  }
  void refreshLayerPanels(int activeBitmap) override {
    if (!controls_) return;
    if (activeBitmap == 0)
      controls_->clickedForegroundRadiobutton();
    else
      controls_->clickedBackgroundRadiobutton();
  }
  void reviewResultSaved() override {}
  void showHelp() override {}
  void socialPageBack() override {}
  void raiseMainWindow() override {
    if (!mainWindow_) return;
    mainWindow_->raise();
    mainWindow_->activateWindow();
  }

 private:
  QPointer<AdjustmentControler> controls_;
  QPointer<MainViewController> mainWindow_;
  QPointer<ProFeaturesController> proFeatures_;
};

}  // namespace plovik
