#pragma once
// The brush editor's panel in the control window: the sixteen brush buttons, the brush's sliders,
// checkbox, colour well and eye-dropper, and the selection brush's radio group. It shows and changes
// the brush table of the main view's editor. Each handler records the action for replay, then calls its
// acting half (the ...Redu and ...Redue methods), which replay calls directly.
#include <QColor>
#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <vector>

#include "ui/editor/BrushEditor.h"

class QAbstractButton;

namespace Ui {
class BrushPanel;
}

namespace plovik {

class PLVView;

class BrushPanel : public QWidget, public BrushPanelLink {
  Q_OBJECT
 public:
  // Becomes the panel of view's editor and shows its active brush.
  explicit BrushPanel(PLVView& view, QWidget* parent = nullptr);
  ~BrushPanel() override;

  // BrushPanelLink.
  QColor wellColor() const override;
  void setWellColor(const QColor& colour) override;
  void setEyeDropperOn(bool on) override;
  // Shows the active brush: which controls it uses, its texts and its values. Runs no handler.
  void UpdateEditorUI() override;
  void showCheckboxValue(bool on) override;
  // The selection's tolerance slider and the radio cell of mode.
  void showSelectionControls(int slider, int mode) override;
  void showSelectionMode(int mode) override;

 public slots:
  void selectBrush(QAbstractButton* sender);
  // The brush whose button has key as its key equivalent becomes active, its button alone lit; any
  // other key turns every button off and keeps the active brush.
  void selectBrushRedu(char key) override;
  void editSliderChange();
  void editSliderChangeRedue(std::int64_t general, std::int64_t radius, std::int64_t hardness,
                             std::int64_t transparency);
  void editCheckboxChange();
  void getColorFromImage();
  // The selection brush's tolerance or option changed: the selection is judged again.
  void changeSelection();
  // The selection's radio cells: no selection (mode 4), by the adjusted foreground colour (mode 0), by
  // the composite's colour (mode 2).
  void clickedRadioNoSelect();
  void clickedRadioForegroundSelect();
  void clickedRadioCombineSelect();
  // The colour well: the shared colour panel comes forward with the well's colour.
  void openColorWell();
  // Every colour the well takes that differs from the active brush's is recorded for replay.
  void observeWellColor(const QColor& colour);
  // Plays the recording handed over when the editor was last entered.
  void buttonReplayEdits();
  // The main view shows the matte instead of the composite.
  void checkboxShowAlphaClicked();

 private:
  BrushEditor* editor() const;
  QAbstractButton* buttonForKey(char key) const;
  void selectionModeChosen(int mode);

  std::unique_ptr<Ui::BrushPanel> ui_;
  QPointer<PLVView> view_;
  std::vector<QAbstractButton*> brushButtons_;
};

}  // namespace plovik
