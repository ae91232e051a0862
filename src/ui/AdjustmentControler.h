#pragma once
// The control window ("ControlPickerWindow") and its main controller: the main tab selector, the page
// selectors of the adjust and effects tabs, the active-layer choice, the composite's main options, the
// output-size list and the refreshers of every page. Handlers write the composition and request a pass;
// refreshers show the stored values with the controls' signals blocked, so no handler runs from them.
//
// Everything here runs on the main thread, except updateScaleUI, which any thread may call.
#include <QObject>
#include <QPointer>
#include <memory>
#include <string>

#include "model/SaveButton.h"
#include "ui/AdjustmentPages.h"

class QAbstractButton;
class QWidget;

namespace Ui {
class ControlPickerWindow;
}

namespace plovik {

class SystemInfo;
class ControlWindowPeers;

class AdjustmentControler : public QObject, public SaveButton {
  Q_OBJECT
 public:
  AdjustmentControler();
  ~AdjustmentControler() override;

  // The window and its controls (objectName = outlet name), for the controllers that share the window.
  QWidget* window() const { return myWindow.get(); }
  Ui::ControlPickerWindow& ui() const { return *ui_; }

  // Once, at launch: takes the composition (not owned; it outlives the window), fills the size list,
  // places the window at the top right of the main screen and shows every page's values. The window
  // becomes the composition's Save button.
  void setSystemInfo(SystemInfo& composition);
  // The editor, production controller and miniatures; nullptr leaves them out.
  void setPeers(ControlWindowPeers* peers) { peers_ = peers; }

  // Refreshers.
  void UpdateAllUI();
  void updateMainUI();
  void updateComboBoxImageSize();
  // The layer and keying pages of the adjust tab.
  AdjustmentPages& pages() const { return *pages_; }
  // Any thread: shows the active layer's scale once the main thread gets to it.
  void updateScaleUI();

  // A pass starts (enabled false) or ends: the Save button's title and the controls a pass locks.
  void setPassControlsEnabled(bool enabled, const std::string& saveTitle);
  void setSaveTitle(const std::string& title) override;

  // Handlers. sender is the control that sent the action.
  void selectMainTab(QAbstractButton* sender);
  void selectAdjustmentTab(QAbstractButton* sender);
  void selectEffectsTab(QAbstractButton* sender);
  void performActionFromFullAdjustmentClick(int segment);
  void performActionFromProEffectsClick(int segment);
  void clickedForegroundRadiobutton();
  void clickedBackgroundRadiobutton();
  void mainCheckboxChange();
  void fastProcessingRadio();
  void highQualityRadio();
  void sliderBlendEdgesChange();
  void notGreenScreenProcessingChange();
  void comboBoxImageSizeChange();

 private:
  void connectActions();
  void placeWindow();
  // After the active layer changed: the pages that show the active layer.
  void refreshLayerPages();
  void redrawScaleView();

  // Made here, on the main thread, and copied by other threads into the blocks they post.
  QPointer<AdjustmentControler> self_;
  std::unique_ptr<QWidget> myWindow;
  std::unique_ptr<Ui::ControlPickerWindow> ui_;
  // Owned by the window's adjustment tab view once inserted; the object itself is this one's child.
  AdjustmentPages* pages_ = nullptr;
  SystemInfo* pMySystemInfo = nullptr;
  ControlWindowPeers* peers_ = nullptr;
  int iSelectedPrinterTemplate = 0;
};

// Builds the control window for composition, shows it at the top right of the screen and returns its
// controller.
std::unique_ptr<AdjustmentControler> createControlWindow(SystemInfo& composition);

}  // namespace plovik
