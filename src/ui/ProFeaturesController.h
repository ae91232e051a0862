#pragma once
// The production and effect panels of the control window: overlays, output looks, blurs, cartoon and
// sketch looks and the cast shadow, with the floating effect panels they open. One for the run, built
// on the control window's form. Handlers write the main composition, raise the background's redraw
// where the background must be drawn again, and request a pass; refreshers show the stored values with
// the controls' signals blocked.
//
// Everything here runs on the main thread.
#include <QObject>
#include <array>
#include <memory>
#include <string>

#include "model/SystemInfo.h"
#include "ui/PanelControls.h"

class QAbstractButton;
class QLabel;
class QWidget;

namespace Ui {
class ControlPickerWindow;
class MyEffectsBWPanel;
class MyEffectsCartoonPanel;
}  // namespace Ui

namespace plovik {

class AdjustmentControler;

// Opens a floating panel (made key and brought to the front) or orders it out. Neither refreshes it.
void setEffectPanelOpen(QWidget& panel, bool open);

class ProFeaturesController : public QObject {
  Q_OBJECT
 public:
  // Works on controlWindow's form, which outlives this controller; the floating panels are its own.
  explicit ProFeaturesController(AdjustmentControler& controlWindow);
  ~ProFeaturesController() override;

  // Once, at launch: takes the main composition (not owned), connects the controls and shows every
  // panel's values.
  void setSystemInfo(SystemInfo& composition);

  QWidget* effectsBWPanel() const { return MyEffectsBWPanel.get(); }
  QWidget* effectsCartoonPanel() const { return MyEffectsCartoonPanel.get(); }

  // Refreshers.
  void UpdateAllUI();
  void updateOverlayUI();
  // The looks, blurs and cartoon panels.
  void updateEffectsUI();
  void updateShadowEffectsUI();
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

  // Floating panels.
  void openEffectsBWPanel();
  void closeEffectsBWPanel();
  void openEffectsCartoonPanel();
  void closeEffectsCartoonPanel();

 private:
  void connectActions();
  void showOverlay(QLabel* image, QLabel* text, bool have, const std::string& path);
  // Presets of the shadow panel, by column: wall, floor, floor and wall, none.
  void applyShadowPreset(int column);
  // The background is drawn again (shadow, blur and overlay are part of it) and a pass requested.
  void redrawBackground();

  Ui::ControlPickerWindow& ui;
  std::unique_ptr<QWidget> MyEffectsBWPanel;
  std::unique_ptr<Ui::MyEffectsBWPanel> bw_;
  std::unique_ptr<QWidget> MyEffectsCartoonPanel;
  std::unique_ptr<Ui::MyEffectsCartoonPanel> cartoon_;
  std::array<SliderField<SystemInfo>, 12> shadowSliders_;
  SystemInfo* pMySystemInfo = nullptr;
};

}  // namespace plovik
