#pragma once
// The control window ("ControlPickerWindow") and its main controller: the main tab selector, the page
// selectors of the adjust and effects tabs, the active-layer choice, the composite's main options, the
// output-size list and the refreshers of every page. Handlers write the composition and request a pass;
// refreshers show the stored values with the controls' signals blocked, so no handler runs from them.
//
// Everything here runs on the main thread, except updateScaleUI, which any thread may call.
#include <QObject>
#include <QPointer>
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/settings/PLVInfo.h"
#include "model/composition/SaveButton.h"
#include "ui/control/AdjustmentPages.h"

class QAbstractButton;
class QDialog;
class QLineEdit;
class QRect;
class QWidget;

namespace Ui {
class ControlPickerWindow;
class InspectImageSizesPanel;
class AddEditImageSizesPanel;
class EditTemplatePanel;
class AddEditTemplatePanel;
class ImagesForTemplatePanel;
class ImageLocationsPanel;
}  // namespace Ui

namespace plovik {

class SystemInfo;
class ControlWindowPeers;
class ScaleView;
class SlotTableModel;
class TemplateView;
struct PrinterPage;

// Features whose work is not built yet. Their buttons and menu entries stay disabled, never clickable
// and silent, until their switch is turned on; a pass end then enables them as the pass rule says.
enum class Feature { Editor, Freeze, Print, Share, Gallery, Help };
inline constexpr std::size_t kFeatureCount = 6;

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
  SystemInfo* systemInfo() const { return pMySystemInfo; }
  // Once, at launch: the editor, production controller and miniatures (not owned; they outlive the
  // window). A second call is refused.
  void setPeers(ControlWindowPeers* peers);
  ControlWindowPeers* peers() const { return peers_; }

  // Refreshers.
  void UpdateAllUI();
  void updateMainUI();
  void updateComboBoxImageSize();
  // The layer and keying pages of the adjust tab.
  AdjustmentPages& pages() const { return *pages_; }
  // The scale page's placement miniature (outlet scaleView).
  ScaleView& scaleView() const { return *scaleView_; }
  // The settings tab shows the start-up files, the gallery folder and the save-name prefix.
  void updateSettingsUI();
  // Any thread: shows the active layer's scale once the main thread gets to it.
  void updateScaleUI();

  // A pass starts (enabled false) or ends: the Save button's title and the controls a pass locks (Save,
  // print, share, the editor's tab, the output size and every control added with
  // lockDuringPasses), each feature's controls only while its switch is on.
  void setPassControlsEnabled(bool enabled, const std::string& saveTitle);
  void setSaveTitle(const std::string& title) override;
  // Another control (a menu entry) that follows the same rule as the Save button.
  void lockDuringPasses(QObject* control);
  // Another control of feature (a menu entry); it follows the pass rule when passLocked is set.
  void addFeatureControl(Feature feature, QObject* control, bool passLocked);
  void setFeatureAvailable(Feature feature, bool available);
  bool featureAvailable(Feature feature) const;
  // The worker adopted the output size selectedSize (a project load or the batch changed it): the size
  // list shows it.
  void showSelectedImageSize(int selectedSize);

  // Sizes the window to its content (its pages scroll when the screen is smaller) and puts its frame at
  // the top right of available, 10 points from the right edge, narrower where that leaves the window
  // of leaveRoomFor room on its left.
  void placeWindow(const QRect& available);
  // The window placed on the left of this one (the main window), not owned.
  void leaveRoomFor(QWidget* window) { roomFor_ = window; }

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
  // The project-save option: bAutoPLVSave from checkboxPLVSaveOption, then the settings file is saved.
  void clickedSettingsStartupPLVFileSave();
  // The settings tab. The pickers store a choice, save the settings and show them; a cancelled picker
  // changes nothing. A new start-up file takes effect at the next start.
  void clickedSettingsForegroundFile();
  void clickedSettingsBackgroundFile();
  void clickedSettingsStartupPLVFile();
  void clickedSettingsPickDirectory();
  void clickedSettingsPrefixChanged();
  // Every edit of a text field: the prefix is stored and saved at each keystroke.
  void controlTextDidChange(QLineEdit* field);
  void AdvancedHairProcessingClicked();
  void AVPShadowRemovalClicked();

  // The user's own output sizes and print templates, in six panels opened from the settings tab. A
  // change that cannot be made (a bad number, a full list) is told and changes nothing.
  void loadCustomImageSizeCombobox();
  void loadCustomImageDefaultPages();
  void updateEditTemplateCombobox();
  void clickedInspectImageSizes();
  void clickedInspectImageSizesDone();
  void clickedAddImageSizes();
  void clickedEditImageSizes();
  void clickedDeleteImageSizes();
  void clickedImageSizesCreateDone();
  void clickedImageSizesCreateCancel();
  void clickedImageSizesCM() { updateImageSizeName(); }
  void clickedImageSizesDPI() { updateImageSizeName(); }
  void updateImageSizeName();
  void showEditTemplate();
  void changeEditSelectedTemplate();
  void hideEditTemplate();
  void addCustomTemplate();
  void editCustomTemplate();
  void hideAddEditTemplate();
  void deleteTemplate();
  void addImagesToTemplate();
  void doneAddingImagesToTemplate();
  void addImageLocationToTemplate();
  void editTemplateImageLocation();
  void doneChangingImageLocation();
  void cancelChangingImageLocation();
  void deleteTemplateImageLocation();
  int numberOfRowsInTableView() const;
  int selectedPrinterTemplate() const { return iSelectedPrinterTemplate; }
  int selectedPrinterTemplateImage() const { return iSelectedPrinterTemplateImage; }

 private:
  struct SwitchedControl {
    QPointer<QObject> control;
    std::optional<Feature> feature;  // none: the pass rule alone
    bool passLocked = true;
  };

  void connectActions();
  void connectSettingsActions();
  void makeEditorPanels();
  void connectEditorActions();
  // The template being edited when it is one of the user's own, else null.
  PrinterPage* editedTemplate() const;
  // Shows template index in view, its canvas made afresh.
  void showTemplateIn(TemplateView* view, int index);
  void selectEditTemplateTitle(int index);
  // Each table change: the production controller's template lists and the copies other compositions
  // keep.
  void templatesChanged();
  void saveCatalogue(bool saved, const char* what);
  // A start-up file picker titled title, starting at and storing into setting.
  void pickStartupFile(const char* title, std::string PLVInfo::*setting);
  // Saves the settings file; a file that cannot be written is told once, until a save succeeds.
  void saveSettings();
  void wrapPagesInScrollArea();
  void applyControlStates();
  // After the active layer changed: the pages that show the active layer.
  void refreshLayerPages();
  void redrawScaleView();

  // Made here, on the main thread, and copied by other threads into the blocks they post.
  QPointer<AdjustmentControler> self_;
  std::unique_ptr<QWidget> myWindow;
  QPointer<QWidget> roomFor_;
  std::unique_ptr<Ui::ControlPickerWindow> ui_;
  // Owned by the window's adjustment tab view once inserted; the object itself is this one's child.
  AdjustmentPages* pages_ = nullptr;
  // Owned by the scale page once placed there.
  ScaleView* scaleView_ = nullptr;
  SystemInfo* pMySystemInfo = nullptr;
  ControlWindowPeers* peers_ = nullptr;
  // The editors' panels, children of the window.
  std::unique_ptr<Ui::InspectImageSizesPanel> inspectSizes_;
  std::unique_ptr<Ui::AddEditImageSizesPanel> addEditSize_;
  std::unique_ptr<Ui::EditTemplatePanel> editTemplate_;
  std::unique_ptr<Ui::AddEditTemplatePanel> addEditTemplate_;
  std::unique_ptr<Ui::ImagesForTemplatePanel> imagesForTemplate_;
  std::unique_ptr<Ui::ImageLocationsPanel> imageLocations_;
  QDialog* panelInspectImageSizes = nullptr;
  QDialog* panelAddEditImageSizes = nullptr;
  QDialog* panelEditTemplate = nullptr;
  QDialog* panelAddEditTemplate = nullptr;
  QDialog* panelAddEditImagesForTemplate = nullptr;
  QDialog* panelImageLocations = nullptr;
  SlotTableModel* slotModel_ = nullptr;
  int iImageSizeSelected = -1;
  int iSelectedPrinterTemplate = 0;
  int iSelectedPrinterTemplateImage = 0;
  std::vector<SwitchedControl> switched_;
  std::array<bool, kFeatureCount> featureOn_{};
  bool passRunning_ = false;
  bool settingsSaveFailed_ = false;
};

// Builds the control window for composition, shows it at the top right of the screen and returns its
// controller.
std::unique_ptr<AdjustmentControler> createControlWindow(SystemInfo& composition);

}  // namespace plovik
