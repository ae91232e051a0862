// The label tab of the production panel: the title and note, the list of free text and image labels,
// and their text and image dialogs.
//
// A free label is never changed in place, since a rendering thread may be drawing it: each edit is a
// changed copy put in its place in the list (replaceFontObject). The title and note are written under
// the settings lock. Each dialog stays bound to the label it opened on, whatever row is clicked while
// it is open.
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPen>
#include <QPixmap>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <algorithm>
#include <cmath>
#include <mutex>
#include <utility>

#include "engine/passes/TextHandOff.h"
#include "engine/effects/LabelLayout.h"
#include "model/looks/FontObjectList.h"
#include "model/images/ImageDecode.h"
#include "model/SettingsLock.h"
#include "ui/control/AdjustmentControler.h"
#include "ui/panels/ColorPanel.h"
#include "ui/panels/FontPanel.h"
#include "ui/production/MyTextView.h"
#include "ui/control/PanelControls.h"
#include "ui/production/ProFeaturesController.h"
#include "ui/view/TextScaleView.h"
#include "ui_ControlPickerWindow.h"
#include "ui_LabelTab.h"
#include "ui_MyImagePanel.h"
#include "ui_MyTextPanel.h"

namespace plovik {

namespace {

// Scale and opacity sliders hold hundredths.
constexpr int kSliderSteps = 100;

// The widgets of one quick label, borrowed from the tab's form, so that the same code serves the
// title and the note. quickControls fills the fields by position: font, size and location share a
// type, so reordering them here would still compile and mix them up.
struct QuickLabelControls {
  QLineEdit* text;
  QComboBox* font;
  QComboBox* size;
  QComboBox* location;
  QCheckBox* dropShadow;
  QAbstractButton* black;
  QAbstractButton* white;
};

// Index 0 is the title and any other value gives the note. The callers use 0 and 1, the same
// indexes as in oFontLabelObject.
QuickLabelControls quickControls(const Ui::LabelTab& tab, int index) {
  if (index == 0)
    return {tab.titleText,     tab.titleFont,       tab.titleSize,      tab.titleLocation,
            tab.titleDropShadow, tab.titleColorBlack, tab.titleColorWhite};
  return {tab.noteText,     tab.noteFont,       tab.noteSize,      tab.noteLocation,
          tab.noteDropShadow, tab.noteColorBlack, tab.noteColorWhite};
}

// Reads the string as UTF-8, which is also what toStdString writes, so text survives the way to
// the widgets and back.
QString text(const std::string& value) { return QString::fromStdString(value); }

// Shows value as the combo box's text and, when it is one of its items, as its selected item.
void showComboValue(QComboBox* combo, const std::string& value) {
  // The quick labels' boxes report currentTextChanged to changedQuickLabel, which reads the whole
  // row. Unblocked, showing the font would write the size and location still on display back into
  // the label before they were refreshed.
  const QSignalBlocker blocker(combo);
  const int item = combo->findText(text(value));
  // The item is chosen before the edit text is set, because choosing an item overwrites that text.
  // A value that is not in the list can be shown only by an editable box.
  if (item >= 0) combo->setCurrentIndex(item);
  if (combo->isEditable()) combo->setEditText(text(value));
}

// Two spellings of the level count as background. Every other level is treated as not being part
// of the background picture.
bool drawnIntoBackground(const FontObject& label) {
  return label.sLevel == "Background" || label.sLevel == "Background Layer";
}

// Stored components may lie outside the range of a colour and are cut to it: 1.2 becomes 1.0 and
// -0.1 becomes 0.
QColor colorOf(double red, double green, double blue) {
  return QColor::fromRgbF(float(std::clamp(red, 0.0, 1.0)), float(std::clamp(green, 0.0, 1.0)),
                          float(std::clamp(blue, 0.0, 1.0)));
}

// The attributes a cancelled text dialog puts back; text, font and size keep their edits.
void restoreAttributes(FontObject& label, const FontObject& saved) {
  // An attribute that the text dialog learns to edit has to be added to this list, or Cancel will
  // leave its edit in the label.
  label.dFontFillRed = saved.dFontFillRed;
  label.dFontFillGreen = saved.dFontFillGreen;
  label.dFontFillBlue = saved.dFontFillBlue;
  label.dFontOutlineRed = saved.dFontOutlineRed;
  label.dFontOutlineGreen = saved.dFontOutlineGreen;
  label.dFontOutlineBlue = saved.dFontOutlineBlue;
  label.dFontDropshadowGlowRed = saved.dFontDropshadowGlowRed;
  label.dFontDropshadowGlowGreen = saved.dFontDropshadowGlowGreen;
  label.dFontDropshadowGlowBlue = saved.dFontDropshadowGlowBlue;
  label.sLevel = saved.sLevel;
  label.iJustify = saved.iJustify;
  label.iFontDropShadowRadius = saved.iFontDropShadowRadius;
  label.iFontDropShadowVert = saved.iFontDropShadowVert;
  label.iFontDropShadowHorz = saved.iFontDropShadowHorz;
  label.iFontOutlineThickness = saved.iFontOutlineThickness;
}

// A floating dialog: a tool window of its own, built from its form.
template <class Form>
std::unique_ptr<QWidget> makeDialog(Form& form) {
  // Without a parent no other widget deletes the dialog: the returned pointer owns it, and the
  // form's pointers are valid only as long as it lives.
  auto dialog = std::make_unique<QWidget>(nullptr, Qt::Tool);
  form.setupUi(dialog.get());
  return dialog;
}

}  // namespace

// Creates the widgets that the other label methods reach through labelTab_, textPanel_ and
// imagePanel_, so it has to run before connectLabelActions and labelImageButton.
void ProFeaturesController::buildLabelPanels() {
  labelTab_ = std::make_unique<Ui::LabelTab>();
  auto* tab = new QWidget(ui.pageLabels);
  labelTab_->setupUi(tab);
  // Under the placement miniature, above the spacer.
  ui.pageLabelsLayout->insertWidget(1, tab);
  QTableWidget* table = labelTab_->myTableView;
  // Marks each column with a key apart from its visible heading. reloadTable fills the cells by
  // this key, so a heading can be reworded without the text and the type landing in the wrong
  // column.
  table->horizontalHeaderItem(0)->setData(Qt::UserRole, QStringLiteral("Text"));
  table->horizontalHeaderItem(1)->setData(Qt::UserRole, QStringLiteral("Type"));
  table->horizontalHeader()->setStretchLastSection(true);
  textPanel_ = std::make_unique<Ui::MyTextPanel>();
  MyTextPanel = makeDialog(*textPanel_);
  imagePanel_ = std::make_unique<Ui::MyImagePanel>();
  MyImagePanel = makeDialog(*imagePanel_);
}

// connectLabelActions leaves this button alone; whoever takes it connects the choice of a file,
// and the result comes back through labelImageChosen. Valid only after buildLabelPanels.
QAbstractButton* ProFeaturesController::labelImageButton() const { return imagePanel_->buttonChooseLabelImage; }

// Call once, after buildLabelPanels: repeated connections would run every handler twice.
void ProFeaturesController::connectLabelActions() {
  const Ui::LabelTab& tab = *labelTab_;
  for (int index : {0, 1}) {
    const QuickLabelControls c = quickControls(tab, index);
    // textEdited: the user's typing only, never a refresher's setText.
    connect(c.text, &QLineEdit::textEdited, this, [this, field = c.text] { controlTextDidChange(field); });
    // One handler serves the whole row, since changedQuickLabel reads every control again
    // whichever of them changed. It holds the index by value because the loop variable is gone
    // when a signal arrives.
    const auto changed = [this, index] { changedQuickLabel(index); };
    connect(c.text, &QLineEdit::returnPressed, this, changed);
    for (QComboBox* combo : {c.font, c.size, c.location}) connect(combo, &QComboBox::currentTextChanged, this, changed);
    connect(c.dropShadow, &QAbstractButton::clicked, this, changed);
  }
  connect(tab.titleColorBlack, &QAbstractButton::clicked, this, &ProFeaturesController::blackTitle);
  connect(tab.titleColorWhite, &QAbstractButton::clicked, this, &ProFeaturesController::whiteTitle);
  connect(tab.noteColorBlack, &QAbstractButton::clicked, this, &ProFeaturesController::blackNote);
  connect(tab.noteColorWhite, &QAbstractButton::clicked, this, &ProFeaturesController::whiteNote);

  // This signal also comes from selections made in code, which is why reloadTable and selectRow
  // block the table's signals.
  connect(tab.myTableView, &QTableWidget::itemSelectionChanged, this, &ProFeaturesController::changedSelection);
  // The clicked row and column are dropped: EditTextImage reads the table's current row, so a
  // double click and the Edit button take the same path.
  connect(tab.myTableView, &QTableWidget::cellDoubleClicked, this, &ProFeaturesController::EditTextImage);
  connect(tab.buttonAddTextLabel, &QAbstractButton::clicked, this, &ProFeaturesController::addText);
  connect(tab.buttonAddImageLabel, &QAbstractButton::clicked, this, &ProFeaturesController::addImage);
  connect(tab.buttonEditLabel, &QAbstractButton::clicked, this, &ProFeaturesController::EditTextImage);
  connect(tab.buttonRemoveLabel, &QAbstractButton::clicked, this, &ProFeaturesController::remove);
  for (QSlider* slider : {tab.sliderTextScaleX, tab.sliderTextScaleY})
    connect(slider, &QSlider::valueChanged, this, &ProFeaturesController::textViewScaleSlider);

  const Ui::MyTextPanel& text = *textPanel_;
  connect(text.buttonTextFont, &QAbstractButton::clicked, this, &ProFeaturesController::showFontPanel);
  connect(text.buttonTextFillColor, &QAbstractButton::clicked, this, &ProFeaturesController::showColorPanelFontFill);
  connect(text.buttonTextOutlineColor, &QAbstractButton::clicked, this,
          &ProFeaturesController::showColorPanelFontOutline);
  connect(text.buttonTextShadowColor, &QAbstractButton::clicked, this, &ProFeaturesController::showColorPanelShadow);
  for (QSlider* slider : {text.sliderFontDropShadowHorz, text.sliderFontDropShadowVert, text.sliderFontDropShadowRadius})
    connect(slider, &QSlider::valueChanged, this, &ProFeaturesController::shadowSliders);
  // The clicked signal comes from a click and not from setChecked, so showing a label's choice
  // does not count as an edit. The same holds for the justification buttons.
  for (QAbstractButton* cell : {text.buttonFill, text.buttonOutline, text.buttonFillandOutline})
    connect(cell, &QAbstractButton::clicked, this, [this, cell] { clickedFillRadiobutton(cell); });
  for (QAbstractButton* cell : {text.buttonLeft, text.buttonCenter, text.buttonRight})
    connect(cell, &QAbstractButton::clicked, this, [this, cell] { clickedJustifyRadiobutton(cell); });
  // Sent only when the user picks an entry, so filling the box for a newly opened label does not
  // write the level back.
  connect(text.comboTextLevel, &QComboBox::textActivated, this, &ProFeaturesController::changedLevel);
  connect(text.buttonTextOK, &QAbstractButton::clicked, this, &ProFeaturesController::closeAddTextDialog);
  connect(text.buttonTextCancel, &QAbstractButton::clicked, this, &ProFeaturesController::cancelTextDialog);

  const Ui::MyImagePanel& image = *imagePanel_;
  connect(image.sliderImageTransparency, &QSlider::valueChanged, this,
          &ProFeaturesController::imageTrasparencySlider);
  connect(image.comboImageLevel, &QComboBox::textActivated, this, &ProFeaturesController::changedImageLevel);
  connect(image.buttonImageOK, &QAbstractButton::clicked, this, &ProFeaturesController::closeImageTextDialog);
  connect(image.buttonImageCancel, &QAbstractButton::clicked, this, &ProFeaturesController::cancelImageTextDialog);
}

// --- The title and the note ---

void ProFeaturesController::controlTextDidChange(const QObject* field) {
  // Finds the label from the field that was typed in; a field that is neither the title nor the
  // note is ignored.
  const int index = field == labelTab_->titleText ? 0 : field == labelTab_->noteText ? 1 : -1;
  if (index < 0) return;
  // Only the text is stored for each keystroke. Typing Sun stores S, Su and Sun and requests an
  // update each time, while the other controls report through changedQuickLabel.
  setShared(pMySystemInfo->oFontLabelObject[static_cast<std::size_t>(index)].sText,
            quickControls(*labelTab_, index).text->text().toStdString());
  pMySystemInfo->StartUpdate();
}

void ProFeaturesController::changedTitle() { changedQuickLabel(0); }
void ProFeaturesController::changedNote() { changedQuickLabel(1); }

// Copies the row's text, font, size, location and shadow into the label, lets updateLabelSettings
// derive the numbers from the names, and then requests the pass. The colour is not read here: it
// has its own path through setQuickLabelColor.
void ProFeaturesController::changedQuickLabel(int index) {
  const QuickLabelControls c = quickControls(*labelTab_, index);
  {
    // The scope ends before updateLabelSettings, which locks the same mutex. Holding the lock
    // across that call would deadlock unless the mutex were recursive.
    std::lock_guard lock(settingsMutex());
    FontObject& label = pMySystemInfo->oFontLabelObject[static_cast<std::size_t>(index)];
    label.sText = c.text->text().toStdString();
    label.sFontName = c.font->currentText().toStdString();
    label.sLabelSize = c.size->currentText().toStdString();
    label.sLocation = c.location->currentText().toStdString();
    label.bDropShadow = c.dropShadow->isChecked();
  }
  updateLabelSettings();
  pMySystemInfo->StartUpdate();
}

void ProFeaturesController::blackTitle() { setQuickLabelColor(0, "Black"); }
void ProFeaturesController::whiteTitle() { setQuickLabelColor(0, "White"); }
void ProFeaturesController::blackNote() { setQuickLabelColor(1, "Black"); }
void ProFeaturesController::whiteNote() { setQuickLabelColor(1, "White"); }

// Stores the colour's name only. updateLabelSettings turns it into the fill components, so it must
// run before the pass is requested.
void ProFeaturesController::setQuickLabelColor(int index, const char* color) {
  setShared(pMySystemInfo->oFontLabelObject[static_cast<std::size_t>(index)].sFontColor, color);
  updateLabelSettings();
  pMySystemInfo->StartUpdate();
}

// Derives the numeric font size and fill of both quick labels from the names chosen in the tab. A
// label with size Medium and colour White gets 25 and a fill of 1.0 in all three components.
void ProFeaturesController::updateLabelSettings() {
  std::lock_guard lock(settingsMutex());
  for (std::size_t index : {0u, 1u}) {
    FontObject& label = pMySystemInfo->oFontLabelObject[index];
    const std::string& size = label.sLabelSize;
    // A size name outside these four leaves iFontSize as it was.
    if (size == "X-Large") label.iFontSize = 60;
    if (size == "Large") label.iFontSize = 40;
    if (size == "Medium") label.iFontSize = 25;
    if (size == "Small") label.iFontSize = 12;
    // Any colour name but White, an empty one included, gives black. updateLabelUI makes the same
    // test for its buttons, so the checked button and the fill agree.
    const double fill = label.sFontColor == "White" ? 1.0 : 0.0;
    label.dFontFillRed = label.dFontFillGreen = label.dFontFillBlue = fill;
  }
}

// Shows both quick labels in the tab, bringing their derived size and fill up to date first.
void ProFeaturesController::updateLabelUI() {
  updateLabelSettings();
  for (int index : {0, 1}) {
    // Works from a copy, so the widgets are filled from one consistent state of the label without
    // the lock being held meanwhile.
    const FontObject label = sharedCopy(pMySystemInfo->oFontLabelObject[static_cast<std::size_t>(index)]);
    const QuickLabelControls c = quickControls(*labelTab_, index);
    const bool white = label.sFontColor == "White";
    showChecked(c.black, !white);
    showChecked(c.white, white);
    showChecked(c.dropShadow, label.bDropShadow);
    {
      const QSignalBlocker blocker(c.text);
      c.text->setText(text(label.sText));
    }
    showComboValue(c.font, label.sFontName);
    showComboValue(c.size, label.sLabelSize);
    showComboValue(c.location, label.sLocation);
  }
  // A pass is requested although this mostly shows values, because updateLabelSettings above may
  // have changed the size or the fill.
  pMySystemInfo->StartUpdate();
}

// --- The list of free labels ---

void ProFeaturesController::updateTextUI() {
  // Rebuilds the two mirror lists from one snapshot of the labels. A null entry still gets a row,
  // with empty text and the type TEXT, so that row numbers stay equal to list indexes.
  const SystemInfo& si = *pMySystemInfo;
  myTextArray.clear();
  myTypeArray.clear();
  for (const auto& label : fontObjectsSnapshot(si)) {
    myTextArray << (label ? text(label->sText) : QString());
    myTypeArray << (label && label->isImage ? QStringLiteral("IMAGE") : QStringLiteral("TEXT"));
  }
  reloadTable();
  // A selected text label takes precedence over a selected image. With the text index at -1 and
  // the image index at 2, row 2 is highlighted; if the index leads to no label, the highlight is
  // cleared.
  const int selected = si.iSelectedFontObject >= 0 ? si.iSelectedFontObject : si.iSelectedImageObject;
  const auto label = fontObjectAt(si, selected);
  selectRow(label ? selected : -1);
  if (label) showLabelScales(*label);
  redrawTextScaleView();
}

void ProFeaturesController::reloadTable() {
  QTableWidget* table = labelTab_->myTableView;
  // Rebuilding the rows could otherwise report a changed selection, and changedSelection would
  // then move the selected label while the table is half filled.
  const QSignalBlocker blocker(table);
  // The row count comes from myTextArray alone, yet myTypeArray is read at the same row, so the
  // two lists must always have the same length.
  table->setRowCount(static_cast<int>(myTextArray.size()));
  for (int row = 0; row < table->rowCount(); ++row)
    for (int column = 0; column < table->columnCount(); ++column) {
      const bool isText = table->horizontalHeaderItem(column)->data(Qt::UserRole).toString() == "Text";
      // The table takes ownership of the new item and deletes the one that was in the cell.
      table->setItem(row, column, new QTableWidgetItem(isText ? myTextArray[row] : myTypeArray[row]));
    }
  refreshAddButtons();
}

// Moves the highlight only. As the signals are blocked, changedSelection does not run, and callers
// set the selected indexes and show the scales themselves. A row of -1 or past the end just clears
// the highlight.
void ProFeaturesController::selectRow(int row) {
  QTableWidget* table = labelTab_->myTableView;
  const QSignalBlocker blocker(table);
  table->clearSelection();
  if (row >= 0 && row < table->rowCount()) table->selectRow(row);
}

// Called at the end of each reloadTable, so the Add buttons go off when the list reaches its limit
// and come back when a label is deleted.
void ProFeaturesController::refreshAddButtons() {
  const bool room = pMySystemInfo->iFontObjectCount < kMaxFontObjects;
  labelTab_->buttonAddTextLabel->setEnabled(room);
  labelTab_->buttonAddImageLabel->setEnabled(room);
}

void ProFeaturesController::redrawTextScaleView() { ui.myTextScaleView->update(); }

// The sliders hold hundredths, so a scale of 1.25 stands at 125.
void ProFeaturesController::showLabelScales(const FontObject& label) {
  showScaledValue(labelTab_->sliderTextScaleX, label.dGlobalScaleX, kSliderSteps);
  showScaledValue(labelTab_->sliderTextScaleY, label.dGlobalScaleY, kSliderSteps);
}

// A label on a background level is part of the background picture, which has to be made again when
// the label changes. This only raises the flag; asking for the pass is left to the caller.
void ProFeaturesController::raiseBackgroundFor(const FontObject& label) {
  if (drawnIntoBackground(label)) pMySystemInfo->pBackgroundBitmapInfo->bScaleChange = true;
}

// True while either dialog is bound to a label. The methods that open a dialog check this first,
// so at most one of the two pointers is set by them.
bool ProFeaturesController::labelDialogOpen() const { return textDialogLabel_ || imageDialogLabel_; }

// Puts an empty label into the list at once and opens the text dialog on it. Since the label
// already exists while it is being written, Cancel has to delete it again.
void ProFeaturesController::addText() {
  // One dialog at a time, each bound to its own label.
  if (labelDialogOpen()) return;
  SystemInfo& si = *pMySystemInfo;
  auto label = std::make_shared<FontObject>();
  // Nothing in the panel changes until the label is in the list, so a full list or a refused
  // insertion leaves no trace.
  if (si.iFontObjectCount >= kMaxFontObjects || addFontObject(si, label) < 0) return;
  // Tells cancelTextDialog to delete the label instead of restoring it.
  bAddItem = true;
  si.bTextPanelOpen = true;
  // The mirror lists grow in step with the label list, so that the new label has its row before
  // the table is reloaded.
  myTextArray << QString();
  myTypeArray << QStringLiteral("TEXT");
  reloadTable();
  textDialogLabel_ = label;
  // Taken before any edit reaches the label; these are the values restoreAttributes puts back.
  savedAttributes_ = *label;
  updateAttributsForSelectedFontObject(label, si, LabelRequest::Panel);
  setEffectPanelOpen(*MyTextPanel, true);
}

void ProFeaturesController::addImage() {
  if (labelDialogOpen()) return;
  SystemInfo& si = *pMySystemInfo;
  auto label = std::make_shared<FontObject>();
  // Set before the label enters the list, from where a rendering thread may read it as soon as it
  // is there.
  label->isImage = true;
  if (si.iFontObjectCount >= kMaxFontObjects || addFontObject(si, label) < 0) return;
  bAddItem = true;
  showComboValue(imagePanel_->comboImageLevel, label->sLevel);
  showScaledValue(imagePanel_->sliderImageTransparency, label->dTransparency, kSliderSteps);
  myTextArray << QString();
  myTypeArray << QStringLiteral("IMAGE");
  reloadTable();
  // Removes the picture that the dialog showed for an earlier label.
  imagePanel_->imageView->clear();
  imageDialogLabel_ = label;
  oldImageName.clear();
  setEffectPanelOpen(*MyImagePanel, true);
}

// Opens the dialog that suits the selected label, binds it to that label and keeps what Cancel
// will need. Does nothing while a dialog is open.
void ProFeaturesController::EditTextImage() {
  if (labelDialogOpen()) return;
  SystemInfo& si = *pMySystemInfo;
  const int row = labelTab_->myTableView->currentRow();
  const auto selected = labelTab_->myTableView->selectionModel()->selectedRows();
  // Both checks are needed: a table keeps its current row when the selection is cleared, so the
  // current row alone could open a label that is not highlighted.
  if (selected.isEmpty() || row < 0 || row >= myTextArray.size()) return;
  const auto label = fontObjectAt(si, row);
  if (!label) return;
  // Both indexes are cleared before one is set, so that a text and an image label never count as
  // selected together.
  si.iSelectedImageObject = si.iSelectedFontObject = -1;
  raiseBackgroundFor(*label);
  if (label->isImage) {
    si.iSelectedImageObject = row;
    imageDialogLabel_ = label;
    // The file name that cancelImageTextDialog puts back.
    oldImageName = label->sText;
    showComboValue(imagePanel_->comboImageLevel, label->sLevel);
    // A file that cannot be read gives a null image, which leaves the preview blank; the dialog
    // still opens so that another file can be chosen.
    const QImage image = readPlainImage(label->sText);
    imagePanel_->imageView->setPixmap(QPixmap::fromImage(image));
    showScaledValue(imagePanel_->sliderImageTransparency, label->dTransparency, kSliderSteps);
    setEffectPanelOpen(*MyImagePanel, true);
    return;
  }
  si.iSelectedFontObject = row;
  si.bTextPanelOpen = true;
  textDialogLabel_ = label;
  savedAttributes_ = *label;
  updateAttributsForSelectedFontObject(label, si, LabelRequest::Panel);
  setEffectPanelOpen(*MyTextPanel, true);
}

// Sets both the highlighted row and the current cell, because EditTextImage refuses to open unless
// it finds the two.
void ProFeaturesController::editLabel(int index) {
  if (index < 0 || index >= myTextArray.size()) return;
  selectRow(index);
  labelTab_->myTableView->setCurrentCell(index, 0);
  EditTextImage();
}

// As in EditTextImage, a current row without a highlighted one does not count, so nothing is
// deleted unseen.
void ProFeaturesController::remove() {
  const QTableWidget* table = labelTab_->myTableView;
  if (table->selectionModel()->selectedRows().isEmpty()) return;
  const int row = table->currentRow();
  if (row >= 0 && row < myTextArray.size()) deleteTextItemRow(row);
}

// Deletes one label from the list and the table and selects a neighbour. The cancel methods also
// come here, with the index they looked up for their label.
void ProFeaturesController::deleteTextItemRow(int row) {
  SystemInfo& si = *pMySystemInfo;
  // A row from a stale view of the list deletes nothing.
  const auto removed = fontObjectAt(si, row);
  if (!removed || !deleteFontObject(si, row)) return;
  // The removed label may be drawn in the background.
  raiseBackgroundFor(*removed);
  if (row < myTextArray.size()) {
    myTextArray.removeAt(row);
    myTypeArray.removeAt(row);
  }
  si.iSelectedFontObject = si.iSelectedImageObject = -1;
  reloadTable();
  const int count = si.iFontObjectCount;
  if (count > 0) {
    // The label that moved up into the gap is selected, or the new last one if the end was
    // deleted. Deleting row 1 of three leaves two and selects row 1; deleting row 2 of three also
    // selects row 1.
    const int next = row < count ? row : count - 1;
    if (const auto label = fontObjectAt(si, next)) {
      (label->isImage ? si.iSelectedImageObject : si.iSelectedFontObject) = next;
      showLabelScales(*label);
      raiseBackgroundFor(*label);
      selectRow(next);
    }
  }
  redrawTextScaleView();
  si.StartUpdate();
}

void ProFeaturesController::labelListChanged() { updateTextUI(); }

// Moves the sliders to a scale given from elsewhere; the label itself is not touched here.
void ProFeaturesController::labelScaleChanged(double scaleX, double scaleY) {
  showScaledValue(labelTab_->sliderTextScaleX, scaleX, kSliderSteps);
  showScaledValue(labelTab_->sliderTextScaleY, scaleY, kSliderSteps);
}

// Follows the user's selection: records the row under the index for its type, sets the other index
// to -1 and shows the label's scales. No pass is requested, since choosing a row changes nothing
// in the picture.
void ProFeaturesController::changedSelection() {
  SystemInfo& si = *pMySystemInfo;
  const QTableWidget* table = labelTab_->myTableView;
  const auto rows = table->selectionModel()->selectedRows();
  if (rows.isEmpty()) return;
  const int row = rows.front().row();
  // A row without a label behind it leaves the earlier selection as it was.
  const auto label = row < myTextArray.size() ? fontObjectAt(si, row) : nullptr;
  if (!label) return;
  si.iSelectedImageObject = -1;
  si.iSelectedFontObject = row;
  if (label->isImage) {
    si.iSelectedImageObject = row;
    si.iSelectedFontObject = -1;
  }
  showLabelScales(*label);
  redrawTextScaleView();
}

// Applies both scales to the selected label through a changed copy. It works on the selection and
// not on the dialog's label, so it does not go through editLabelCopy.
void ProFeaturesController::textViewScaleSlider() {
  SystemInfo& si = *pMySystemInfo;
  if (si.iFontObjectCount <= 0) return;
  auto label = si.iSelectedFontObject >= 0 ? fontObjectAt(si, si.iSelectedFontObject)
                                           : fontObjectAt(si, si.iSelectedImageObject);
  if (!label) return;
  auto edited = std::make_shared<FontObject>(*label);
  edited->dGlobalScaleX = scaledValue(labelTab_->sliderTextScaleX, kSliderSteps);
  edited->dGlobalScaleY = scaledValue(labelTab_->sliderTextScaleY, kSliderSteps);
  if (replaceFontObject(si, label, edited) < 0) return;
  // A dialog may be bound to the label just replaced. Left on the old pointer, its next edit would
  // try to replace a label that is no longer in the list and would be lost.
  rebindDialogs(label, edited);
  redrawTextScaleView();
  raiseBackgroundFor(*edited);
  si.StartUpdate();
}

// Moves a dialog's binding from the replaced label to its copy. A dialog bound to another label
// keeps its own.
void ProFeaturesController::rebindDialogs(const std::shared_ptr<FontObject>& was,
                                          const std::shared_ptr<FontObject>& now) {
  if (textDialogLabel_ == was) textDialogLabel_ = now;
  if (imageDialogLabel_ == was) imageDialogLabel_ = now;
}

// The common path for dialog edits: copy the bound label, change the copy, put it in the list and
// move the bindings to it. The edit runs before the copy is in the list, so it needs no lock. On
// false nothing was replaced and bound is unchanged.
bool ProFeaturesController::editLabelCopy(std::shared_ptr<FontObject>& bound,
                                          const std::function<void(FontObject&)>& edit) {
  if (!bound) return false;
  // A copy of the pointer is needed because bound may be textDialogLabel_ itself. rebindDialogs
  // assigns to that member while still comparing against the old label.
  const std::shared_ptr<FontObject> was = bound;
  auto edited = std::make_shared<FontObject>(*was);
  edit(*edited);
  if (replaceFontObject(*pMySystemInfo, was, edited) < 0) return false;
  rebindDialogs(was, edited);
  // Covers callers that pass a local pointer, such as cancelImageTextDialog, which rebindDialogs
  // does not reach.
  bound = edited;
  return true;
}

// --- Image labels ---

void ProFeaturesController::labelImageChosen(FontObject& label) {
  // The caller gives only a reference, so the owning pointer is found in the list by address. A
  // label that is not in the list is ignored.
  std::shared_ptr<FontObject> chosen;
  for (const auto& candidate : fontObjectsSnapshot(*pMySystemInfo))
    if (candidate.get() == &label) chosen = candidate;
  if (!chosen) return;
  // The file action put a copy with the new file in place of the label the dialog is bound to.
  if (imageDialogLabel_ && indexOfFontObject(*pMySystemInfo, imageDialogLabel_) < 0) imageDialogLabel_ = chosen;
  loadImageOf(chosen);
}

// The open dialog's label comes first; without one, the selected image label is loaded.
void ProFeaturesController::loadImage() {
  const SystemInfo& si = *pMySystemInfo;
  loadImageOf(imageDialogLabel_ ? imageDialogLabel_ : fontObjectAt(si, si.iSelectedImageObject));
}

// Shows the label's file in the preview and stores its pixel size. The pointer is taken by value
// because editLabelCopy moves it on to the new copy.
void ProFeaturesController::loadImageOf(std::shared_ptr<FontObject> label) {
  if (!label || !label->isImage) return;
  const QImage image = readPlainImage(label->sText);
  if (image.isNull()) {
    imagePanel_->imageView->clear();
  } else {
    imagePanel_->imageView->setPixmap(QPixmap::fromImage(image));
  }
  // For an unreadable file the null image gives 0 for both width and height, so the size of an
  // earlier picture does not remain in the label.
  editLabelCopy(label, [&](FontObject& l) {
    l.imageSizeWidth = image.width();
    l.imageSizeHeight = image.height();
  });
}

// Position 35 is stored as 0.35. With no image dialog bound, the edit fails and nothing is
// redrawn.
void ProFeaturesController::imageTrasparencySlider() {
  if (!editLabelCopy(imageDialogLabel_, [this](FontObject& l) {
        l.dTransparency = scaledValue(imagePanel_->sliderImageTransparency, kSliderSteps);
      }))
    return;
  redrawTextScaleView();
  // By now imageDialogLabel_ is the edited copy, so the level read here is that of the label in
  // the list.
  raiseBackgroundFor(*imageDialogLabel_);
  pMySystemInfo->StartUpdate();
}

// The level goes into the label at once, but no pass is requested. closeImageTextDialog does that
// and raises the background for the new level.
void ProFeaturesController::changedImageLevel() {
  const std::string level = imagePanel_->comboImageLevel->currentText().toStdString();
  editLabelCopy(imageDialogLabel_, [&](FontObject& l) { l.sLevel = level; });
}

void ProFeaturesController::closeImageTextDialog() {
  SystemInfo& si = *pMySystemInfo;
  MyImagePanel->hide();
  // If the label has left the list while the dialog was open, the index is negative; the table and
  // the selection are then skipped and only the dialog's state is reset.
  const int index = indexOfFontObject(si, imageDialogLabel_);
  if (index >= 0) {
    if (index < myTextArray.size()) myTextArray[index] = text(imageDialogLabel_->sText);
    reloadTable();
    si.iSelectedFontObject = -1;
    si.iSelectedImageObject = index;
    selectRow(index);
    showLabelScales(*imageDialogLabel_);
    raiseBackgroundFor(*imageDialogLabel_);
  }
  redrawTextScaleView();
  si.bTextPanelOpen = false;
  bAddItem = false;
  // Released last, since the steps above still read the label through this pointer.
  imageDialogLabel_.reset();
  si.StartUpdate();
}

void ProFeaturesController::cancelImageTextDialog() {
  SystemInfo& si = *pMySystemInfo;
  // Unbinds the dialog first and keeps the label alive in a local for the rest of the method.
  const std::shared_ptr<FontObject> label = std::exchange(imageDialogLabel_, nullptr);
  if (bAddItem) {
    deleteTextItemRow(indexOfFontObject(si, label));
  } else if (label) {
    // A pointer of its own, because the edit moves it to the new copy. That copy is the one
    // loadImageOf has to work on, as the label held in the other pointer is then no longer in the
    // list.
    auto restored = label;
    if (editLabelCopy(restored, [this](FontObject& l) { l.sText = oldImageName; })) loadImageOf(restored);
  }
  bAddItem = false;
  MyImagePanel->hide();
}

// --- Text labels ---

void ProFeaturesController::editTextAndShow(const std::function<void(FontObject&)>& edit) {
  // The typed text is stored with every attribute edit, because the refresh at the end writes the
  // label's text into the view. Without this, whatever was typed since the last edit would
  // disappear.
  const std::string typed = textPanel_->myTextView->toPlainText().toStdString();
  if (!editLabelCopy(textDialogLabel_, [&](FontObject& l) {
        l.sText = typed;
        edit(l);
      }))
    return;
  updateAttributsForSelectedFontObject(textDialogLabel_, *pMySystemInfo, LabelRequest::Panel);
}

void ProFeaturesController::showFontPanel() {
  if (!textDialogLabel_) return;
  QFont current(text(textDialogLabel_->sFontName));
  // QFont accepts only point sizes above zero, so a smaller stored size is shown as 1.
  current.setPointSize(std::max(1, textDialogLabel_->iFontSize));
  // The qualifier selects the free function; without it the name would mean this method.
  plovik::showFontPanel(current, this, [this](const QFont& font) { fontChanged(font); });
}

void ProFeaturesController::fontChanged(const QFont& font) {
  if (font.family().isEmpty()) return;
  editTextAndShow([&](FontObject& l) {
    l.sFontName = font.family().toStdString();
    // A font sized in pixels reports a point size of -1, and the label then keeps its size.
    // Fractions are cut off: 12.5 becomes 12.
    if (font.pointSizeF() > 0) l.iFontSize = static_cast<int>(font.pointSizeF());
  });
}

// The three member pointers say which colour of the label is meant, so fill, outline and shadow
// share this code. They are captured by value because the caller's array is a temporary. A colour
// that arrives after the dialog was closed finds no bound label and is dropped.
void ProFeaturesController::showTextColorPanel(const char* title, const std::array<double FontObject::*, 3>& rgb) {
  if (!textDialogLabel_) return;
  const FontObject& l = *textDialogLabel_;
  showColorPanel(title, colorOf(l.*rgb[0], l.*rgb[1], l.*rgb[2]), this, [this, rgb](const QColor& c) {
    editTextAndShow([&](FontObject& label) {
      label.*rgb[0] = c.redF();
      label.*rgb[1] = c.greenF();
      label.*rgb[2] = c.blueF();
    });
  });
}

void ProFeaturesController::showColorPanelFontFill() {
  showTextColorPanel("Select Font Fill Color",
                     {&FontObject::dFontFillRed, &FontObject::dFontFillGreen, &FontObject::dFontFillBlue});
}

void ProFeaturesController::showColorPanelFontOutline() {
  showTextColorPanel("Select Font Outline Color",
                     {&FontObject::dFontOutlineRed, &FontObject::dFontOutlineGreen, &FontObject::dFontOutlineBlue});
}

void ProFeaturesController::showColorPanelShadow() {
  showTextColorPanel("Select Font Shadow Color", {&FontObject::dFontDropshadowGlowRed,
                                                  &FontObject::dFontDropshadowGlowGreen,
                                                  &FontObject::dFontDropshadowGlowBlue});
}

// Whichever slider moved, all three are read. The vertical value changes its sign both ways:
// slider 5 is stored as -5 and shown again as 5 by updateAttributsForSelectedFontObject.
void ProFeaturesController::shadowSliders() {
  const Ui::MyTextPanel& p = *textPanel_;
  editTextAndShow([&](FontObject& l) {
    l.iFontDropShadowHorz = static_cast<int>(static_cast<float>(p.sliderFontDropShadowHorz->value()));
    // The slider's up is the label's down.
    l.iFontDropShadowVert = static_cast<int>(-static_cast<float>(p.sliderFontDropShadowVert->value()));
    l.iFontDropShadowRadius = static_cast<int>(static_cast<float>(p.sliderFontDropShadowRadius->value()));
  });
}

// The clicked button is told apart by its key. Thickness 0 means fill only, 3 outline only and -3
// both; showLabelInTextView reads the sign the same way.
void ProFeaturesController::clickedFillRadiobutton(const QObject* sender) {
  const QString key = keyEquivalent(sender);
  editTextAndShow([&](FontObject& l) {
    if (key == "1") l.iFontOutlineThickness = 0;
    if (key == "2") l.iFontOutlineThickness = 3;
    if (key == "3") l.iFontOutlineThickness = -3;
  });
}

// In iJustify, 0 is left, 1 is centre and 2 is right, as the panel refresh shows them. Any other
// key keeps the justification but still stores the typed text.
void ProFeaturesController::clickedJustifyRadiobutton(const QObject* sender) {
  const QString key = keyEquivalent(sender);
  editTextAndShow([&](FontObject& l) {
    if (key == "1") l.iJustify = 0;
    if (key == "2") l.iJustify = 1;
    if (key == "3") l.iJustify = 2;
  });
}

// Changes the level alone, without refreshing the text view. The pass follows from
// closeAddTextDialog.
void ProFeaturesController::changedLevel() {
  const std::string level = textPanel_->comboTextLevel->currentText().toStdString();
  editLabelCopy(textDialogLabel_, [&](FontObject& l) { l.sLevel = level; });
}

void ProFeaturesController::closeAddTextDialog() {
  SystemInfo& si = *pMySystemInfo;
  const std::string typed = textPanel_->myTextView->toPlainText().toStdString();
  // The box the renderer draws the text in, placeholders as typed.
  const bool edited = editLabelCopy(textDialogLabel_, [&](FontObject& l) {
    // The text is stored before the box is fitted, since the fit works from the label it is given.
    l.sText = typed;
    fitLabelRect(l);
  });
  // If the edit failed, the label is no longer in the list; the index stays -1, and only the
  // dialog's state is cleared below.
  const int index = edited ? indexOfFontObject(si, textDialogLabel_) : -1;
  MyTextPanel->hide();
  if (index >= 0) {
    if (index < myTextArray.size()) myTextArray[index] = text(typed);
    reloadTable();
    si.iSelectedFontObject = index;
    selectRow(index);
    showLabelScales(*textDialogLabel_);
    raiseBackgroundFor(*textDialogLabel_);
  }
  redrawTextScaleView();
  si.bTextPanelOpen = false;
  si.iSelectedImageObject = -1;
  bAddItem = false;
  textDialogLabel_.reset();
  si.StartUpdate();
}

void ProFeaturesController::cancelTextDialog() {
  SystemInfo& si = *pMySystemInfo;
  // The dialog is unbound before the label is deleted or restored, so rebindDialogs finds nothing
  // to move and the local pointer carries the label on.
  std::shared_ptr<FontObject> label = std::exchange(textDialogLabel_, nullptr);
  if (bAddItem) {
    deleteTextItemRow(indexOfFontObject(si, label));
  } else {
    // Restoring also goes through a changed copy, because the label may be being drawn at this
    // moment.
    editLabelCopy(label, [this](FontObject& l) { restoreAttributes(l, savedAttributes_); });
  }
  bAddItem = false;
  si.bTextPanelOpen = false;
  MyTextPanel->hide();
}

// --- The text hand-off ---

void ProFeaturesController::updateAttributsForSelectedFontObject(std::shared_ptr<FontObject> label,
                                                                 SystemInfo& composition, LabelRequest request) {
  // A rendering request leaves here before any widget is touched. All that follows belongs to the
  // panel request and has to run on the main thread.
  if (request == LabelRequest::Rendering) {
    // Any thread: only posts, and the posted layout clears the asker's flag whatever happens.
    postTextLayout(composition, std::move(label), labelClock_);
    return;
  }
  if (!label) return;
  const FontObject& l = *label;
  const Ui::MyTextPanel& p = *textPanel_;
  // Any thickness other than 0 and 3, -3 included, is shown as fill and outline together.
  const int outline = l.iFontOutlineThickness;
  showChoice({p.buttonFill, p.buttonOutline, p.buttonFillandOutline},
             outline == 0 ? p.buttonFill : outline == 3 ? p.buttonOutline : p.buttonFillandOutline);
  showChoice({p.buttonLeft, p.buttonCenter, p.buttonRight},
             l.iJustify == 0 ? p.buttonLeft : l.iJustify == 1 ? p.buttonCenter : p.buttonRight);
  showComboValue(p.comboTextLevel, l.sLevel);
  showValue(p.sliderFontDropShadowHorz, l.iFontDropShadowHorz);
  showValue(p.sliderFontDropShadowVert, -l.iFontDropShadowVert);
  showValue(p.sliderFontDropShadowRadius, l.iFontDropShadowRadius);
  showLabelInTextView(l);
}

// Gives the text view the label's text, font, colours and alignment while keeping the user's
// cursor. Signals stay blocked so that this is not taken for typing.
void ProFeaturesController::showLabelInTextView(const FontObject& label) {
  MyTextView* view = textPanel_->myTextView;
  const QSignalBlocker blocker(view);
  const LabelText typed = typedLabelText(label);
  const QString shown = text(typed.text);
  const int cursorAt = view->textCursor().position();
  // setPlainText resets the cursor and the undo history, so it is skipped when only the look has
  // changed.
  if (view->toPlainText() != shown) view->setPlainText(shown);

  QTextCharFormat format;
  QFont font(text(typed.fontName));
  font.setPointSize(std::max(1, typed.pointSize));
  format.setFont(font);
  const QColor fill = colorOf(typed.fillRed, typed.fillGreen, typed.fillBlue);
  // A positive thickness draws hollow letters, so the fill is dropped; zero and negative values
  // keep it.
  format.setForeground(typed.outlineThickness > 0 ? QBrush(Qt::NoBrush) : QBrush(fill));
  if (typed.outlineThickness != 0) {
    QPen pen(colorOf(typed.outlineRed, typed.outlineGreen, typed.outlineBlue));
    // The thickness is a percentage of the point size, with the sign ignored: 3 or -3 at 40 points
    // gives a pen 1.2 wide.
    pen.setWidthF(std::abs(typed.outlineThickness) * std::max(1, typed.pointSize) / 100.0);
    format.setTextOutline(pen);
  } else {
    format.setTextOutline(QPen(Qt::NoPen));
  }
  const Qt::Alignment alignment =
      typed.justify == 0 ? Qt::AlignLeft : typed.justify == 1 ? Qt::AlignHCenter : Qt::AlignRight;
  // A separate cursor selects the whole document, so the user's own does not move. Merging the
  // block format changes the alignment and leaves its other properties alone.
  QTextCursor all(view->document());
  all.select(QTextCursor::Document);
  all.setCharFormat(format);
  QTextBlockFormat block;
  block.setAlignment(alignment);
  all.mergeBlockFormat(block);
  // What is typed next looks the same.
  view->setCurrentCharFormat(format);
  QTextCursor cursor = view->textCursor();
  // The text may have become shorter: a cursor that stood at 10 goes to 4 in a text of four
  // characters.
  cursor.setPosition(std::min(cursorAt, static_cast<int>(shown.size())));
  view->setTextCursor(cursor);
}

}  // namespace plovik
