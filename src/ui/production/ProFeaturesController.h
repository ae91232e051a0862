#pragma once
// The production and effect panels of the control window: overlays, output looks, blurs, cartoon and
// sketch looks and the cast shadow, with the floating effect panels they open, the brush panel, and the
// batch, batch-print, delivery and event tabs with the event composition. One for the run, built on the
// control window's form. Handlers write the main composition, raise the background's redraw where the
// background must be drawn again, and request a pass; refreshers show the stored values with the
// controls' signals blocked.
//
// Everything here runs on the main thread, except updateAttributsForSelectedFontObject.
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QUrl>
#include <array>
#include <functional>
#include <memory>
#include <string>

#include "engine/passes/EngineOperations.h"
#include "model/composition/ProFeaturesLink.h"
#include "model/composition/SystemInfo.h"
#include "ui/control/PanelControls.h"
#include "workflows/event/TapeDeckFileSelector.h"
#include "workflows/files/FileActionPanels.h"

class QAbstractButton;
class QColor;
class QFont;
class QLabel;
class QLineEdit;
class QWidget;

namespace Ui {
class ControlPickerWindow;
class LabelTab;
class MyEffectsBWPanel;
class MyImagePanel;
class MyTextPanel;
class MyEffectsCartoonPanel;
class MyEffectsSmoothPanel;
class myGreenGuardPanel;
class myGlobalSmoothingPanel;
class myStarFilterPanel;
class MyGalleryPanel;
class MyHelpPanel;
class MyFacebookPanel;
class MyAboutPanel;
}  // namespace Ui

namespace plovik {

class AdjustmentControler;
class GalleryRun;
enum class GalleryKind;
class LocalPage;
class NextFileInFolder;
class PhotoSortRun;
class BatchController;
class BatchPage;
class BatchPrinter;
class BatchPrintPage;
class BrushPanel;
class DeliveryPage;
class EventMode;
class EventPage;
class EventSendAndPrint;
class IdleSteps;
class PrintDialogPanel;
class PrinterSink;
class SendSomeMail;
struct EffectSettingForms;
struct EffectSettingFormsDeleter {
  void operator()(EffectSettingForms* forms) const;
};

// Opens a floating panel (made key and brought to the front) or orders it out. Neither refreshes it.
void setEffectPanelOpen(QWidget& panel, bool open);

// The floating effect panels, each opened and closed by its own pair of actions.
enum class EffectPanel {
  BW,
  Silhouette,
  Frame1,
  Frame2,
  Reflections,
  Smooth,
  Texture,
  TextureFrame,
  TextureFrameOverlay,
  Lighting,
  Cartoon,
  TextureReflection
};
inline constexpr std::size_t kEffectPanelCount = 12;

class ProFeaturesController : public QObject, public ProFeaturesLink {
  Q_OBJECT
 public:
  // Works on controlWindow's form, which outlives this controller; the floating panels are its own.
  // The batch step and the shot browser's rescan join idleSteps (not owned), the worker's, which is
  // stopped before this controller goes.
  ProFeaturesController(AdjustmentControler& controlWindow, IdleSteps& idleSteps);
  // Quits the event thread, then takes down the production tabs before what they refer to.
  ~ProFeaturesController() override;

  // Once, at launch, after the control window got the composition (not owned): creates the event
  // composition, links both compositions here, builds the production tabs, points the control window's
  // peers here and shows every panel's values.
  void setSystemInfo(SystemInfo& composition);

  QWidget* effectPanel(EffectPanel panel) const {
    return effectPanels_[static_cast<std::size_t>(panel)].get();
  }
  QWidget* effectsBWPanel() const { return effectPanel(EffectPanel::BW); }
  QWidget* effectsCartoonPanel() const { return effectPanel(EffectPanel::Cartoon); }
  QWidget* greenGuardPanel() const { return myGreenGuardPanel.get(); }
  QWidget* globalSmoothingPanel() const { return myGlobalSmoothingPanel.get(); }
  QWidget* starFilterPanel() const { return myStarFilterPanel.get(); }

  // Refreshers. UpdateAllUI runs every panel's and requests one pass.
  void UpdateAllUI();
  // The rendering thread swapped in the labels, textures and frames of a load, after the loader's
  // UpdateAllUI: the panels showing them are refreshed again, requesting nothing (a request would
  // start a pass after every pass).
  void refreshAdoptedObjects();
  void updateOverlayUI();
  // The looks, blurs and cartoon panels.
  void updateEffectsUI();
  void updateShadowEffectsUI();
  void updateSmoothEffectsUI();
  void disableAllShadowControls();

  // Overlays.
  void clearFrameOverlay();
  void clearForegroundOverlay();
  void clearBackgroundOverlay();
  // Output looks and blurs. sender is the look cell that was clicked.
  void clickedEffectsRadiobutton(const QObject* sender);
  void effectsBackgroundSlider();
  void effectsForegroundSlider();
  // Cartoon and sketch looks. sender is the look's radio button.
  void clickedCartoonRadioButton(const QObject* sender);
  void sliderEffectsWidthChanged();
  void sliderEffectsSmoothingChanged();
  void sliderSketchContrastChanged();
  void sliderDespeckleChanged();
  // Cast shadow.
  void shadowEffectsSliders();
  void buttonShadowBehindClicked();
  void buttonWall();
  void buttonFloor();
  void buttonFloorAndWall();
  void removeShadow();
  // Freezing: the composite becomes the background (served by the rendering thread at the end of the
  // next pass no change interrupts) with the effects that act on the whole composite or the
  // background's look switched off; clearing releases the background for redrawing and reloads nothing.
  void clickedButtonfreezebackground();
  void clickedButtonfreezebackgroundclear();
  // The rendering thread froze the background: every panel shows what freezing switched off, and the
  // notice the frozen state. Requests no pass.
  void showFrozenEffectsOff();
  // The notice: hidden, a freeze waiting for the pass, or the background frozen.
  void showFreezeState();

  // Skin smoothing. sender is the radio cell that was clicked.
  void clickedEffectsSmoothingRadiobutton(const QObject* sender);
  void effectsSmoothingSlider();
  void checkButtonSmoothingAddNoiseClicked();
  void checkButtonSmoothingBlendImageClicked();
  void showSkinClicked();
  void computeSkinColorClicked();
  // Green guard. The panel shows the composition's values as of its opening.
  void clickedGreenGuardSettingButton();
  void clickedGreenGuardSettingsDone();
  void checkedShowProtectedAreas();
  void clickedBackgroundGreenSlider();
  void clickedShirtSelectionSlider();
  void clickedProtectInsideGreenSlider();
  void removeInsideGreenChecked();
  void radioGreenGuardChanged(const QObject* sender);
  // The control window's notice that the green guard is on.
  void setGreenGuardStatusVisible(bool visible);
  // Global smoothing; both controls also redraw the foreground, which mode 1 smooths when redrawn.
  void clickedGlobalSmoothing();
  void clickedGlobalSmoothingDone();
  void sliderGlobalSmoothing();
  void clickedRadioGlobalSmoothing(const QObject* sender);
  // Star filter.
  void clickedStarFilter();
  void clickedDone();
  void clickedTurnOnStarFilter();
  void clickedShowSelectedBrightLights();
  void sliderBrightLightSourceChanged();
  void sliderSelectedMaximumLightAreaChanged();
  void sliderSizeOfStarChanged();
  void sliderWidthOfStarChanged();
  void editNumberOfPointsChanged();
  void editStartingAngle();

  // Textures: the image texture over the composite, the frame's, the frame overlay's and the
  // reflection's. Each writes its own object; the load runs after the file actions stored the path.
  void effectsTextureSlider();
  void effectsTextureSliderFrame();
  void effectsTextureSliderFrameOverlay();
  void effectsTextureSliderReflection();
  void clickedEffectsTextureRadiobutton(const QObject* sender);
  void clickedEffectsTextureRadiobuttonFrame(const QObject* sender);
  void clickedEffectsTextureRadiobuttonFrameOverlay(const QObject* sender);
  void clickedEffectsTextureRadiobuttonReflection(const QObject* sender);
  void clickedEffectsLoadTexture();
  void clickedEffectsLoadTextureFrame();
  void clickedEffectsLoadTextureFrameOverlay();
  void clickedEffectsLoadTextureReflection();
  void clickedEffectsClearTexture();
  void clickedEffectsClearTextureFrame();
  void clickedEffectsClearTextureFrameOverlay();
  void clickedEffectsClearTextureReflection();
  void updateTextureEffectsUI();
  void updateTextureEffectsFrameUI();
  void updateTextureEffectsFrameUIOverlay();
  void updateTextureEffectsReflectionUI();
  // Frames: the frame and the frame overlay. sender is the radio cell that was clicked; colours come
  // from the shared colour panel.
  void effectsFrameSlider();
  void effectsFrameSliderOverlay();
  void clickedEffectsArchStyle();
  void clickedEffectsArchStyleOverlay();
  void clickedEffectsFrameRadiobutton(const QObject* sender);
  void clickedEffectsFrameRadiobuttonOverlay(const QObject* sender);
  void clickedEffectsFrameColor();
  void clickedEffectsFrameColorOverlay();
  void colorChangedFrameColor(const QColor& colour);
  void colorChangedFrameColorOverlay(const QColor& colour);
  void clickedEffectsLoadFrameImage();
  void clickedEffectsLoadFrameImageOverlay();
  void updateFrameEffectsUI();
  void updateFrameEffectsUIOverlay();
  void clickedEffectsAddFrameTexture();
  // Silhouette.
  void effectsSilhouetteSlider();
  void clickedEffectsSilhouetteColor();
  void colorChangedSilhouetteColor(const QColor& colour);
  void LoadSilhouetteImage();
  void clickedEffectsClearSilhouetteImage();
  void clickedEffectsSilhouetteCheckbox();
  void updateSilhouetteEffectsUI();
  // Reflection.
  void effectsReflectionSlider();
  void clickedEffectsReflectionCheckbox();
  void updateReflectionEffectsUI();
  // Lighting. sender is the radio cell that was clicked.
  void effectsLightingSlider();
  void clickedEffectsLightingModeRadiobutton(const QObject* sender);
  void clickedEffectsLightingApplyRadiobutton(const QObject* sender);
  void updateLightingEffectsUI();
  // The file actions stored the path of image; its panel loads it.
  void effectImageChosen(EffectImage image);
  // The file actions' picker of an effect image (stores the path, then effectImageChosen). Set at
  // launch; the panels' choose buttons and the frames' image fill open it.
  std::function<void(EffectImage)> pickEffectImage;

  // Selective colour and colour overlay, on the layer active at each action.
  QWidget* selectiveColorPanel() const { return MySelectiveColorPanel.get(); }
  QWidget* selectiveColorSettingsPanel() const { return mySelectiveColorSettingsPanel.get(); }
  QWidget* overlayColorPanel() const { return MyOverlayColorPanel.get(); }
  void openSelectiveColorDialog();
  void closeSelectiveColorDialog();
  // The sector of nominal hue (0, 30, ..., 330) opens in the settings panel.
  void EditHue(int nominalHue);
  void EditHue0() { EditHue(0); }
  void EditHue30() { EditHue(30); }
  void EditHue60() { EditHue(60); }
  void EditHue90() { EditHue(90); }
  void EditHue120() { EditHue(120); }
  void EditHue150() { EditHue(150); }
  void EditHue180() { EditHue(180); }
  void EditHue210() { EditHue(210); }
  void EditHue240() { EditHue(240); }
  void EditHue270() { EditHue(270); }
  void EditHue300() { EditHue(300); }
  void EditHue330() { EditHue(330); }
  void SliderSelectiveColorHueChange();
  void SliderSelectiveColorSatChange();
  void SliderSelectiveColorIntChange();
  void SliderSelectiveColorContrastChange();
  void SelectiveColorSettingsReset();
  void SelectiveColorSettingsDone();
  void SelectiveColorReset();
  void SliderSelectiveColorWhite();
  void showColorSelectionDialog();
  void setAllSelectiveColorText();
  void setSelectColorText(int nominalHue, QLineEdit* field);
  void openOverlayColorDialog();
  void closeOverlayColorPanel();
  void SliderOverlayColorPercentChange();
  void ClickedOverlayColorAction(const QColor& colour);
  void updateUIForColorOverlayPanel();
  // The nominal hue of the sector whose settings panel is open; it stays from one opening to the next.
  int iSelectedSelectiveColorHue = 0;

  // Floating panels.
  void openEffectsBWPanel() { openEffectPanel(EffectPanel::BW, true); }
  void closeEffectsBWPanel() { openEffectPanel(EffectPanel::BW, false); }
  void openEffectsSilhouettePanel() { openEffectPanel(EffectPanel::Silhouette, true); }
  void closeEffectsSilhouettePanel() { openEffectPanel(EffectPanel::Silhouette, false); }
  void openEffectsFrame1Panel() { openEffectPanel(EffectPanel::Frame1, true); }
  void closeEffectsFrame1Panel() { openEffectPanel(EffectPanel::Frame1, false); }
  void openEffectsFrame2Panel() { openEffectPanel(EffectPanel::Frame2, true); }
  void closeEffectsFrame2Panel() { openEffectPanel(EffectPanel::Frame2, false); }
  void openEffectsReflectionsPanel() { openEffectPanel(EffectPanel::Reflections, true); }
  void closeEffectsReflectionsPanel() { openEffectPanel(EffectPanel::Reflections, false); }
  void openEffectsSmoothPanel() { openEffectPanel(EffectPanel::Smooth, true); }
  void closeEffectsSmoothPanel() { openEffectPanel(EffectPanel::Smooth, false); }
  void openEffectsTexturePanel() { openEffectPanel(EffectPanel::Texture, true); }
  void closeEffectsTexturePanel() { openEffectPanel(EffectPanel::Texture, false); }
  void openEffectsTextureFramePanel() { openEffectPanel(EffectPanel::TextureFrame, true); }
  void closeEffectsTextureFramePanel() { openEffectPanel(EffectPanel::TextureFrame, false); }
  void openEffectsTextureFrameOverlayPanel() { openEffectPanel(EffectPanel::TextureFrameOverlay, true); }
  void closeEffectsTextureFrameOverlayPanel() { openEffectPanel(EffectPanel::TextureFrameOverlay, false); }
  void openEffectsLightingPanel() { openEffectPanel(EffectPanel::Lighting, true); }
  void closeEffectsLightingPanel() { openEffectPanel(EffectPanel::Lighting, false); }
  void openEffectsCartoonPanel() { openEffectPanel(EffectPanel::Cartoon, true); }
  void closeEffectsCartoonPanel() { openEffectPanel(EffectPanel::Cartoon, false); }
  void openEffectsTextureReflectionPanel() { openEffectPanel(EffectPanel::TextureReflection, true); }
  void closeEffectsTextureReflectionPanel() { openEffectPanel(EffectPanel::TextureReflection, false); }

  // Production.
  // The event composition; nullptr before setSystemInfo.
  SystemInfo* eventSystemInfo() const { return pEventSystemInfo.get(); }
  BatchController* batchController() const { return batch_.get(); }
  EventMode* eventMode() const { return eventMode_.get(); }
  TapeDeckFileSelector& foregroundSelector() { return foregroundSelector_; }
  TapeDeckFileSelector& backgroundSelector() { return backgroundSelector_; }
  PrinterSink& printSink() const { return *printSink_; }
  PrintDialogPanel* printPanel() const { return printPanel_.get(); }
  // The brush panel of the editor, made with the main image view; not owned.
  void setBrushPanel(BrushPanel* panel);
  void updateEditorUI();
  // The batch and event tab opens: its counts are taken afresh, files may have arrived since.
  void batchButtonClicked();
  void refillTemplateLists();
  // The main composition's size or template table changed: the event composition takes a copy.
  void cataloguesChanged();
  // Main thread, before the worker stops: the event thread is quit and joined and the shot browser
  // leaves the worker's idle cycle.
  void quitEventMode();
  // ProFeaturesLink.
  void updateAttributsForSelectedFontObject(std::shared_ptr<FontObject> label,
                                            SystemInfo& composition) override;

  // Galleries, photo sorting, help, social network and About.
  // The runs of both galleries, made with the composition; their steps run in the worker's idle cycle.
  GalleryRun& galleryRun() const { return *galleryRun_; }
  // The help page's site ("https://host[/path]"); the build's default unless a test sets another.
  void setHelpSite(const std::string& site) { helpSite_ = site; }
  QWidget* galleryPanel() const { return MyGalleryPanel.get(); }
  QWidget* helpPanel() const { return MyHelpPanel.get(); }
  QWidget* facebookPanel() const { return MyFacebookPanel.get(); }
  QWidget* aboutPanel() const { return MyAboutPanel.get(); }
  LocalPage* galleryPage() const { return galleryPage_; }
  LocalPage* helpPage() const { return helpPage_; }
  void selectImagerSortFolder();
  void sortImagesInFolder();
  void showGallery();
  void showAdjustGallery();
  void showGalleryViewer();
  // The gallery of another folder: the page of the old one is dropped, and an open gallery panel shows
  // the new folder's gallery once it is made.
  void galleryFolderChanged();
  void endShowGallery();
  void showProPLVHelp();
  void hideHelp();
  void UpLoadToFacebook() {}
  void HideFacebook();
  void ShowFacebook();
  void proFacebookBack();
  void ShowAboutBox();
  void HideAboutBox();

 private:
  void makeGalleryPanels();
  void setUpGalleryRuns(SystemInfo& composition);
  void showOrStartGallery(GalleryKind kind);
  void connectGalleryActions();
  void galleryLinkClicked(const QUrl& url);
  void galleryPageLoaded();
  std::unique_ptr<GalleryRun> galleryRun_;
  std::unique_ptr<NextFileInFolder> nextItemToSort;
  // Sorts on a thread of its own; its counts reach the panel through the main thread.
  std::unique_ptr<PhotoSortRun> photoSort_;
  std::string helpSite_;
  bool bReloadWebview = false;
  std::unique_ptr<QWidget> MyGalleryPanel, MyHelpPanel, MyFacebookPanel, MyAboutPanel;
  std::unique_ptr<Ui::MyGalleryPanel> gallery_;
  std::unique_ptr<Ui::MyHelpPanel> help_;
  std::unique_ptr<Ui::MyFacebookPanel> facebook_;
  std::unique_ptr<Ui::MyAboutPanel> about_;
  LocalPage* galleryPage_ = nullptr;
  LocalPage* helpPage_ = nullptr;
  LocalPage* facebookPage_ = nullptr;

 private:
  void awakeFromNib();
  void buildProductionTabs();
  void connectActions();
  void connectSmoothingActions();
  void holdFreezeNoticeRoom();
  // The values of the panels filled when they open, shown without opening them.
  void showGlobalSmoothing();
  void showStarFilter();
  void showSectorSettings();
  void openEffectPanel(EffectPanel panel, bool open) {
    setEffectPanelOpen(*effectPanels_[static_cast<std::size_t>(panel)], open);
  }
  void showOverlay(QLabel* image, QLabel* text, bool have, const std::string& path);
  // Presets of the shadow panel, by column: wall, floor, floor and wall, none.
  void applyShadowPreset(int column);
  // The background is drawn again (shadow, blur and overlay are part of it) and a pass requested.
  void redrawBackground();

  AdjustmentControler& controlWindow_;
  Ui::ControlPickerWindow& ui;
  std::array<std::unique_ptr<QWidget>, kEffectPanelCount> effectPanels_;
  std::unique_ptr<Ui::MyEffectsBWPanel> bw_;
  std::unique_ptr<Ui::MyEffectsCartoonPanel> cartoon_;
  std::unique_ptr<Ui::MyEffectsSmoothPanel> smooth_;
  std::unique_ptr<QWidget> myGreenGuardPanel;
  std::unique_ptr<Ui::myGreenGuardPanel> greenGuard_;
  std::unique_ptr<QWidget> myGlobalSmoothingPanel;
  std::unique_ptr<Ui::myGlobalSmoothingPanel> globalSmoothing_;
  std::unique_ptr<QWidget> myStarFilterPanel;
  std::unique_ptr<Ui::myStarFilterPanel> star_;
  // The texture, frame, silhouette, reflection and lighting panels, and the colour panels.
  void buildEffectSettingPanels();
  void connectEffectSettingActions();
  void connectLightingActions();
  void connectColorAdjustmentActions();
  std::unique_ptr<EffectSettingForms, EffectSettingFormsDeleter> fx_;
  std::unique_ptr<QWidget> MySelectiveColorPanel;
  std::unique_ptr<QWidget> mySelectiveColorSettingsPanel;
  std::unique_ptr<QWidget> MyOverlayColorPanel;
  std::array<SliderField<SystemInfo>, 12> shadowSliders_;
  SystemInfo* pMySystemInfo = nullptr;

  // Production. Declared in the order they are made; the tabs (children of the control window's batch
  // tab) are deleted first, by the destructor.
  IdleSteps& idleSteps_;
  std::unique_ptr<PrinterSink> printSink_;
  std::unique_ptr<PrintDialogPanel> printPanel_;
  TapeDeckFileSelector foregroundSelector_;
  TapeDeckFileSelector backgroundSelector_;
  // The event composition lives until the event thread is joined (eventMode_ goes first).
  std::unique_ptr<SystemInfo> pEventSystemInfo;
  EngineOperations eventOperations_;
  std::unique_ptr<SendSomeMail> mail_;
  std::unique_ptr<BatchController> batch_;
  std::unique_ptr<BatchPrinter> batchPrinter_;
  std::unique_ptr<EventSendAndPrint> eventDelivery_;
  std::unique_ptr<EventMode> eventMode_;
  QPointer<BatchPage> batchPage_;
  QPointer<DeliveryPage> deliveryPage_;
  QPointer<BatchPrintPage> batchPrintPage_;
  QPointer<EventPage> eventPage_;
  QPointer<BrushPanel> brushPanel_;

  // Labels.
 public:
  // Who asks for a label's layout: a panel handler (the dialog shows the label) or a rendering thread
  // (the text is laid out for its composition, and the dialog is left alone).
  enum class LabelRequest { Panel, Rendering };
  // Lays label out for composition. A rendering request (also the link's, which is one) may come from
  // any thread; it posts the layout and always clears composition's bWaitForTextupdate.
  void updateAttributsForSelectedFontObject(std::shared_ptr<FontObject> label, SystemInfo& composition,
                                            LabelRequest request);
  // The clock the placeholders of rendered labels read; the system clock when none is set.
  void setLabelClock(std::function<QDateTime()> clock) { labelClock_ = std::move(clock); }
  QWidget* textPanel() const { return MyTextPanel.get(); }
  QWidget* imagePanel() const { return MyImagePanel.get(); }
  // The image dialog's button that runs the file action choosing the label's image.
  QAbstractButton* labelImageButton() const;
  // The title (label 0) and the note (label 1).
  void updateLabelUI();
  void updateLabelSettings();
  void controlTextDidChange(const QObject* field);
  void changedTitle();
  void changedNote();
  void blackTitle();
  void whiteTitle();
  void blackNote();
  void whiteNote();
  // The free labels.
  void updateTextUI();
  void addText();
  void addImage();
  void EditTextImage();
  void remove();
  void deleteTextItemRow(int row);
  void changedSelection();
  void textViewScaleSlider();
  // The image label's file was chosen (the file action stored it): show it and record its size.
  void labelImageChosen(FontObject& label);
  void loadImage();
  // The text dialog; sender is the radio cell clicked.
  void showFontPanel();
  void fontChanged(const QFont& font);
  void showColorPanelFontFill();
  void showColorPanelFontOutline();
  void showColorPanelShadow();
  void shadowSliders();
  void clickedFillRadiobutton(const QObject* sender);
  void clickedJustifyRadiobutton(const QObject* sender);
  void changedLevel();
  void closeAddTextDialog();
  void cancelTextDialog();
  // The image dialog.
  void imageTrasparencySlider();
  void changedImageLevel();
  void closeImageTextDialog();
  void cancelImageTextDialog();
  // The main image view's label icons and mouse.
  void editLabel(int index);
  void labelListChanged();
  void labelScaleChanged(double scaleX, double scaleY);

 private:
  void buildLabelPanels();
  void connectLabelActions();
  void changedQuickLabel(int index);
  void setQuickLabelColor(int index, const char* color);
  bool labelDialogOpen() const;
  // Puts a copy of bound, changed by edit, in its place in the list and points bound (and a dialog
  // bound to the same label) at it; false when the label is no longer in the list.
  bool editLabelCopy(std::shared_ptr<FontObject>& bound, const std::function<void(FontObject&)>& edit);
  void rebindDialogs(const std::shared_ptr<FontObject>& was, const std::shared_ptr<FontObject>& now);
  // The text dialog's handlers: the typed text into the bound label, edit, then show the label again.
  void editTextAndShow(const std::function<void(FontObject&)>& edit);
  void showLabelInTextView(const FontObject& label);
  // The colour panel brought forward for the bound text label's colour of these three channels.
  void showTextColorPanel(const char* title, const std::array<double FontObject::*, 3>& rgb);
  void loadImageOf(std::shared_ptr<FontObject> label);
  void showLabelScales(const FontObject& label);
  void selectRow(int row);
  void reloadTable();
  void redrawTextScaleView();
  void refreshAddButtons();
  void raiseBackgroundFor(const FontObject& label);

  std::unique_ptr<Ui::LabelTab> labelTab_;
  std::unique_ptr<QWidget> MyTextPanel;
  std::unique_ptr<Ui::MyTextPanel> textPanel_;
  std::unique_ptr<QWidget> MyImagePanel;
  std::unique_ptr<Ui::MyImagePanel> imagePanel_;
  QStringList myTextArray, myTypeArray;
  bool bAddItem = false;
  std::string oldImageName;
  // The labels the two dialogs opened on, and the text label's attributes as they were then.
  std::shared_ptr<FontObject> textDialogLabel_, imageDialogLabel_;
  FontObject savedAttributes_;
  std::function<QDateTime()> labelClock_;
};

}  // namespace plovik
