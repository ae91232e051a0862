/*
 * Turns clicks and slider moves into changes of the main view's BrushEditor, and shows that
 * editor's state back in the controls. The panel keeps no brush values of its own: handlers read
 * the controls and pass the numbers to the editor, and UpdateEditorUI fills the controls again
 * from the active brush. Setting a slider in code emits the same signal as dragging it, so code
 * that displays state blocks the slider's signals first; otherwise showing a brush would count as
 * an edit. The view may be destroyed before the panel, so it is held by a QPointer that is tested
 * before use.
 */
#include "ui/editor/BrushPanel.h"

#include <QSignalBlocker>
#include <cmath>

#include "ui/panels/ColorPanel.h"
#include "ui/view/PLVView.h"
#include "ui_BrushPanel.h"

namespace plovik {

namespace {

// Gives 0 for a button without a key equivalent, and toLatin1 also gives 0 for a character outside
// Latin-1. buttonForKey therefore treats 0 as no key.
char keyOf(const QAbstractButton* button) {
  const QString key = button->property("keyEquivalent").toString();
  return key.isEmpty() ? 0 : key.front().toLatin1();
}

// A brush value of 0 to 1 on a slider of hundredths.
int hundredths(double value) { return static_cast<int>(std::lround(value * 100)); }

}  // namespace

BrushPanel::BrushPanel(PLVView& view, QWidget* parent)
    : QWidget(parent), ui_(std::make_unique<Ui::BrushPanel>()), view_(&view) {
  ui_->setupUi(this);
  Ui::BrushPanel& ui = *ui_;
  brushButtons_ = {ui.bPAINT_BUTTON,       ui.bBLEND_BUTTON,         ui.bERASE_BUTTON,      ui.bRESTORE_FOURGROUND_BUTTON,
                   ui.bBRIGHTNESS_BUTTON,  ui.bCONTRAST_BUTTON,      ui.bSPILL_BUTTON,      ui.bRESTORE_BLACK_BUTTON,
                   ui.bMAKE_WHITE_BUTTON,  ui.bBLEND_EDGE_BUTTON,    ui.bFILTER_BUTTON,     ui.bBLUR_BUTTON,
                   ui.bSMOOTH_BUTTON,      ui.bCOPY_BUTTON,          ui.bHAIR_BUTTON,       ui.bSELECT_BUTTON};
  for (QAbstractButton* button : brushButtons_)
    connect(button, &QAbstractButton::clicked, this, [this, button] { selectBrush(button); });
  // Unlike clicked, valueChanged is also emitted when code calls setValue. The slot ignores the
  // new value and reads all four sliders itself.
  for (QSlider* slider : {ui.editSliderGen, ui.editSliderRadius, ui.editSliderHard, ui.editSliderTrans})
    connect(slider, &QSlider::valueChanged, this, &BrushPanel::editSliderChange);
  connect(ui.genEditCheckbox, &QAbstractButton::clicked, this, &BrushPanel::editCheckboxChange);
  connect(ui.genEditEyeDropper, &QAbstractButton::clicked, this, &BrushPanel::getColorFromImage);
  connect(ui.genEditColor, &QAbstractButton::clicked, this, &BrushPanel::openColorWell);
  connect(ui.genEditColor, &ColorWell::colorChanged, this, &BrushPanel::observeWellColor);
  connect(ui.radioNoSelect, &QAbstractButton::clicked, this, &BrushPanel::clickedRadioNoSelect);
  connect(ui.radioFullSelect, &QAbstractButton::clicked, this, &BrushPanel::clickedRadioForegroundSelect);
  connect(ui.radioCombineSelect, &QAbstractButton::clicked, this, &BrushPanel::clickedRadioCombineSelect);
  connect(ui.buttonReplay, &QAbstractButton::clicked, this, &BrushPanel::buttonReplayEdits);
  connect(ui.bShowAlphaImage, &QAbstractButton::clicked, this, &BrushPanel::checkboxShowAlphaClicked);
  view.editor().setPanel(this);
  if (QAbstractButton* active = buttonForKey(brushKeyForSlot(view.editor().iActiveButton)))
    active->setChecked(true);
  UpdateEditorUI();
}

BrushPanel::~BrushPanel() {
  // Another panel may have registered with the same editor since, and it must stay registered. The
  // destructor is defined here because unique_ptr can delete Ui::BrushPanel only where
  // ui_BrushPanel.h has completed the type.
  if (BrushEditor* e = editor(); e != nullptr && e->panel() == this) e->setPanel(nullptr);
}

BrushEditor* BrushPanel::editor() const { return view_ ? &view_->editor() : nullptr; }

QAbstractButton* BrushPanel::buttonForKey(char key) const {
  for (QAbstractButton* button : brushButtons_)
    if (key != 0 && keyOf(button) == key) return button;
  return nullptr;
}

QColor BrushPanel::wellColor() const { return ui_->genEditColor->color(); }

void BrushPanel::setWellColor(const QColor& colour) { ui_->genEditColor->setColor(colour); }

// Moves the button alone. bSelectColorMode stays as it is, so a caller that ends colour picking
// has to set both, as restoreReplayStartState does.
void BrushPanel::setEyeDropperOn(bool on) {
  const QSignalBlocker block(ui_->genEditEyeDropper);
  ui_->genEditEyeDropper->setChecked(on);
}

void BrushPanel::UpdateEditorUI() {
  BrushEditor* e = editor();
  if (e == nullptr) return;
  Ui::BrushPanel& ui = *ui_;
  // Without the blockers the first setValue would run editSliderChange while the other sliders
  // still show the previous brush, and that mix would be recorded and passed to setBrushSliders.
  const QSignalBlocker blockGeneral(ui.editSliderGen), blockRadius(ui.editSliderRadius),
      blockHard(ui.editSliderHard), blockTrans(ui.editSliderTrans), blockCheckbox(ui.genEditCheckbox);
  const bool selection = e->iActiveButton == kSelectBrushSlot;
  const GUI_BrushInfo& brush = e->activeBrush();

  ui.radioSelectGroup->setVisible(selection);
  // The optional controls start hidden and come back below if the brush's flags ask for them, so
  // none stays visible from the brush shown before.
  for (QWidget* hidden : std::initializer_list<QWidget*>{ui.genEditCheckbox, ui.genEditColor, ui.genEditEyeDropper,
                                                         ui.editMaxTextGen, ui.editLabelTextGen, ui.editSliderGen})
    hidden->hide();
  ui.editMinTextGen->setVisible(selection);
  for (QWidget* sizing : std::initializer_list<QWidget*>{
           ui.editSliderRadius, ui.editSliderHard, ui.editSliderTrans, ui.editMinTextRadius, ui.editMaxTextRadius,
           ui.editLabelTextRadius, ui.editMinTextHard, ui.editMaxTextHard, ui.editLabelTextHard, ui.editMinTextTrans,
           ui.editMaxTextTrans, ui.editLabelTextTrans})
    sizing->setVisible(!selection);

  ui.editBox->setTitle(QString::fromStdString(brush.sBrushName));
  if (brush.bCheckBoxEnabled) {
    ui.genEditCheckbox->show();
    ui.genEditCheckbox->setChecked(brush.bCheckBoxValue);
    ui.genEditCheckbox->setText(QString::fromStdString(brush.sCheckBoxName));
  }
  if (brush.bColorEnabled) {
    ui.genEditColor->show();
    ui.genEditEyeDropper->show();
    setWellColor(QColor(brush.red, brush.green, brush.blue));
  }
  if (brush.bSliderEnabled) {
    for (QWidget* general : std::initializer_list<QWidget*>{ui.editSliderGen, ui.editMinTextGen, ui.editMaxTextGen,
                                                            ui.editLabelTextGen})
      general->show();
    ui.editMinTextGen->setText(QString::fromStdString(brush.sSliderMin));
    ui.editMaxTextGen->setText(QString::fromStdString(brush.sSliderMax));
    ui.editLabelTextGen->setText(QString::fromStdString(brush.sSliderText));
    ui.editSliderGen->setValue(hundredths(brush.dBrushSlider));
  }
  // Set even for the selection brush, which hides these sliders: editSliderChange reads all four
  // whichever one moved, so a stale value here would be passed on with the next move.
  ui.editSliderRadius->setValue(hundredths(brush.dRadius));
  ui.editSliderHard->setValue(hundredths(brush.dHardness));
  ui.editSliderTrans->setValue(hundredths(brush.dTransparency));
  // Maps a dRadius of 0 to 1 onto 0 to 200, cut to a whole number: 0.25 gives 50.
  // restoreReplayStartState uses the same formula, so the two have to change together.
  e->iRadius = static_cast<int>(brush.dRadius * 200);
}

void BrushPanel::selectBrush(QAbstractButton* sender) {
  const char key = sender != nullptr ? keyOf(sender) : 0;
  // Recorded before the switch because the first item of a recording makes AddReplayItem save the
  // start state, which has to name the brush that was active until now.
  if (BrushEditor* e = editor()) e->AddReplayItem(10, key, 0, 0, 0);
  selectBrushRedu(key);
}

void BrushPanel::selectBrushRedu(char key) {
  for (QAbstractButton* button : brushButtons_) {
    const QSignalBlocker block(button);
    button->setChecked(false);
  }
  BrushEditor* e = editor();
  QAbstractButton* chosen = buttonForKey(key);
  // An unknown key, or a slot that selectSlot refuses, ends here with the buttons off and the
  // controls still showing the former brush. UpdateEditorUI reads iActiveButton, so it has to
  // follow selectSlot.
  if (e == nullptr || chosen == nullptr || !e->selectSlot(brushSlotForKey(key))) return;
  const QSignalBlocker block(chosen);
  chosen->setChecked(true);
  UpdateEditorUI();
}

void BrushPanel::editSliderChange() {
  BrushEditor* e = editor();
  if (e == nullptr) return;
  // For the selection brush one move yields two items: changeSelection records type 50 and marks
  // the pixels again, then the type 20 item follows.
  if (e->iActiveButton == kSelectBrushSlot) changeSelection();
  const Ui::BrushPanel& ui = *ui_;
  const int general = ui.editSliderGen->value(), radius = ui.editSliderRadius->value(),
            hardness = ui.editSliderHard->value(), transparency = ui.editSliderTrans->value();
  e->AddReplayItem(20, general, radius, hardness, transparency);
  editSliderChangeRedue(general, radius, hardness, transparency);
}

void BrushPanel::editSliderChangeRedue(std::int64_t general, std::int64_t radius, std::int64_t hardness,
                                       std::int64_t transparency) {
  if (BrushEditor* e = editor()) e->setBrushSliders(general, radius, hardness, transparency);
}

void BrushPanel::editCheckboxChange() {
  BrushEditor* e = editor();
  if (e == nullptr) return;
  const bool on = ui_->genEditCheckbox->isChecked();
  // Stored before changeSelection runs, since selectColorRangeOn reads the selection brush's
  // bCheckBoxValue to decide whether to invert.
  e->activeBrush().bCheckBoxValue = on;
  if (e->iActiveButton == kSelectBrushSlot) {
    changeSelection();
    e->AddReplayItem(41, on, 0, 0, 0);
  } else {
    e->AddReplayItem(40, on, 0, 0, 0);
  }
}

void BrushPanel::getColorFromImage() {
  if (BrushEditor* e = editor()) e->bSelectColorMode = ui_->genEditEyeDropper->isChecked();
}

void BrushPanel::changeSelection() {
  BrushEditor* e = editor();
  if (e == nullptr) return;
  const int tolerance = ui_->editSliderGen->value();
  // The one slider serves as both brush value and tolerance, in hundredths: 25 becomes a
  // dSelectTolerance of 0.25. bSelected is recorded as it stands before changeSelectionRedue marks
  // anew.
  e->AddReplayItem(50, tolerance, tolerance, e->iSelectionMode, e->bSelected);
  e->changeSelectionRedue(tolerance, tolerance);
}

void BrushPanel::selectionModeChosen(int mode) {
  // Set first because changeSelection records this mode and selects by it. With mode 4 the old
  // marks are lifted and SelectColorRange returns at once, which leaves nothing protected.
  if (BrushEditor* e = editor()) e->iSelectionMode = mode;
  changeSelection();
}

void BrushPanel::clickedRadioNoSelect() { selectionModeChosen(4); }
void BrushPanel::clickedRadioForegroundSelect() { selectionModeChosen(0); }
void BrushPanel::clickedRadioCombineSelect() { selectionModeChosen(2); }

void BrushPanel::showCheckboxValue(bool on) {
  const QSignalBlocker block(ui_->genEditCheckbox);
  ui_->genEditCheckbox->setChecked(on);
}

void BrushPanel::showSelectionControls(int slider, int mode) {
  {
    const QSignalBlocker block(ui_->editSliderGen);
    ui_->editSliderGen->setValue(slider);
  }
  showSelectionMode(mode);
}

void BrushPanel::showSelectionMode(int mode) {
  Ui::BrushPanel& ui = *ui_;
  // A mode other than 0 or 2 lights radioNoSelect, including the 4 that its own click sets.
  QAbstractButton* cell = mode == 0 ? ui.radioFullSelect : mode == 2 ? ui.radioCombineSelect : ui.radioNoSelect;
  const QSignalBlocker blockCell(cell);
  cell->setChecked(true);
}

void BrushPanel::openColorWell() {
  showColorPanel(QStringLiteral("Brush Color"), wellColor(), this,
                 [this](const QColor& colour) { setWellColor(colour); });
}

void BrushPanel::observeWellColor(const QColor& colour) {
  BrushEditor* e = editor();
  if (e == nullptr || e->iActiveButton < 0 || e->iActiveButton >= kBrushSlots) return;
  // Cuts rather than rounds: a component of 0.5 gives 127.5 and becomes 127.
  const auto byte = [](double component) { return static_cast<int>(component * 255) & 0xFF; };
  const int red = byte(colour.redF()), green = byte(colour.greenF()), blue = byte(colour.blueF());
  const GUI_BrushInfo& brush = e->activeBrush();
  if (brush.red == red && brush.green == green && brush.blue == blue) return;
  e->AddReplayItem(30, red, green, blue, 0);
}

void BrushPanel::buttonReplayEdits() {
  if (view_) view_->startReplayTimer();
}

void BrushPanel::checkboxShowAlphaClicked() {
  if (view_) view_->setShowAlpha(ui_->bShowAlphaImage->isChecked());
}

}  // namespace plovik
