#pragma once
// The windows' side of the file actions: what a load or save asks of the control window, its
// production panels, the review panel and the main window.
#include <QPointer>

#include "ui/control/AdjustmentControler.h"
#include "ui/view/MainViewController.h"
#include "ui/production/ProFeaturesController.h"
#include "ui/pages/ReviewBatchOutput.h"
#include "workflows/files/FileActionPanels.h"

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
  void effectImageChosen(EffectImage image) override {
    if (proFeatures_) proFeatures_->effectImageChosen(image);
  }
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
  // The review panel whose results a save writes back to (not owned).
  void setReviewBatchOutput(ReviewBatchOutput* review) { review_ = review; }
  void reviewResultSaved() override {
    if (review_) review_->reviewResultSaved();
  }
  void showHelp() override {
    if (proFeatures_) proFeatures_->showProPLVHelp();
  }
  void socialPageBack() override {
    if (proFeatures_) proFeatures_->proFacebookBack();
  }
  void raiseMainWindow() override {
    if (!mainWindow_) return;
    mainWindow_->raise();
    mainWindow_->activateWindow();
  }

 private:
  QPointer<AdjustmentControler> controls_;
  QPointer<MainViewController> mainWindow_;
  QPointer<ProFeaturesController> proFeatures_;
  QPointer<ReviewBatchOutput> review_;
};

}  // namespace plovik
