#include "ui/editor/BrushPanel.h"

#include <QSignalBlocker>
#include <cmath>

#include "ui/ColorPanel.h"
#include "ui/PLVView.h"
#include "ui_BrushPanel.h"

namespace plovik {

namespace {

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
  for (QSlider* slider : {ui.editSliderGen, ui.editSliderRadius, ui.editSliderHard, ui.editSliderTrans})
    connect(slider, &QSlider::valueChanged, this, &BrushPanel::editSliderChange);
  connect(ui.genEditCheckbox, &QAbstractButton::clicked, this, &BrushPanel::editCheckboxChange);
  connect(ui.genEditEyeDropper, &QAbstractButton::clicked, this, &BrushPanel::getColorFromImage);
  connect(ui.genEditColor, &QAbstractButton::clicked, this, &BrushPanel::openColorWell);
  view.editor().setPanel(this);
  if (QAbstractButton* active = buttonForKey(brushKeyForSlot(view.editor().iActiveButton)))
    active->setChecked(true);
  UpdateEditorUI();
}

BrushPanel::~BrushPanel() {
  if (BrushEditor* e = editor(); e != nullptr && e->panel() == this) e->setPanel(nullptr);
}

BrushEditor* BrushPanel::editor() const { return view_ ? &view_->editor() : nullptr; }

QAbstractButton* BrushPanel::buttonForKey(char key) const {
  for (QAbstractButton* button : brushButtons_)
    if (key != 0 && keyOf(button) == key) return button;
  return nullptr;
}

void BrushPanel::setWellColor(const QColor& colour) {
  wellColor_ = QColor(colour.red(), colour.green(), colour.blue());
  ui_->genEditColor->setStyleSheet(QStringLiteral("background-color: %1;").arg(wellColor_.name()));
}

void BrushPanel::setEyeDropperOn(bool on) {
  const QSignalBlocker block(ui_->genEditEyeDropper);
  ui_->genEditEyeDropper->setChecked(on);
}

void BrushPanel::UpdateEditorUI() {
  BrushEditor* e = editor();
  if (e == nullptr) return;
  Ui::BrushPanel& ui = *ui_;
  const QSignalBlocker blockGeneral(ui.editSliderGen), blockRadius(ui.editSliderRadius),
      blockHard(ui.editSliderHard), blockTrans(ui.editSliderTrans), blockCheckbox(ui.genEditCheckbox);
  const bool selection = e->iActiveButton == kSelectBrushSlot;
  const GUI_BrushInfo& brush = e->activeBrush();

  ui.radioSelectGroup->setVisible(selection);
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
  ui.editSliderRadius->setValue(hundredths(brush.dRadius));
  ui.editSliderHard->setValue(hundredths(brush.dHardness));
  ui.editSliderTrans->setValue(hundredths(brush.dTransparency));
  e->iRadius = static_cast<int>(brush.dRadius * 200);
}

void BrushPanel::selectBrush(QAbstractButton* sender) {
  const char key = sender != nullptr ? keyOf(sender) : 0;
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
  if (e == nullptr || chosen == nullptr || !e->selectSlot(brushSlotForKey(key))) return;
  const QSignalBlocker block(chosen);
  chosen->setChecked(true);
  UpdateEditorUI();
}

void BrushPanel::editSliderChange() {
  BrushEditor* e = editor();
  if (e == nullptr) return;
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

// Empty until the colour-range selection is built.
void BrushPanel::changeSelection() {}

void BrushPanel::openColorWell() {
  showColorPanel(QStringLiteral("Brush Color"), wellColor_, this,
                 [this](const QColor& colour) { setWellColor(colour); });
}

}  // namespace plovik
