// The control window's editors of the user's own output sizes and print templates. The tables belong to
// the main composition; the worker reads them too (its output size, batch prints), so every change is
// made under the settings lock, as one call of the table edits.
#include <QAbstractTableModel>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableView>
#include <algorithm>
#include <array>
#include <functional>
#include <mutex>

#include "model/composition/SystemInfo.h"
#include "platform/Alerts.h"
#include "ui/control/AdjustmentControler.h"
#include "ui/control/ControlWindowPeers.h"
#include "ui/control/OutputSizeChoice.h"
#include "ui/print/TemplateView.h"
#include "ui_AddEditImageSizesPanel.h"
#include "ui_AddEditTemplatePanel.h"
#include "ui_ControlPickerWindow.h"
#include "ui_EditTemplatePanel.h"
#include "ui_ImageLocationsPanel.h"
#include "ui_ImagesForTemplatePanel.h"
#include "ui_InspectImageSizesPanel.h"
#include "workflows/catalogues/CatalogueEdits.h"

namespace plovik {

// The slots of the template being edited, one row each.
class SlotTableModel : public QAbstractTableModel {
 public:
  // The page is asked for on each query and no pointer is kept, so the table follows a change of
  // template by itself. A null answer means there is nothing to edit and gives an empty table.
  SlotTableModel(std::function<const PrinterPage*()> page, QObject* parent)
      : QAbstractTableModel(parent), page_(std::move(page)) {}

  // A full reset makes attached views ask for rows and cells again. The model gets no notice of
  // edits made directly in the page, so code that adds, changes or deletes a slot has to call this
  // afterwards.
  void reload() {
    beginResetModel();
    endResetModel();
  }
  int rowCount(const QModelIndex& parent = {}) const override {
    const PrinterPage* page = page_();
    // A valid parent means a cell, and cells have no children in a flat table. The clamp keeps the
    // rows within 0 to 30 whatever count the page carries: a count of 34 gives 30 rows, a count of
    // -1 gives none.
    return parent.isValid() || page == nullptr ? 0 : std::clamp(page->iPrinterPageImageCount, 0, 30);
  }
  int columnCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : static_cast<int>(kColumns.size());
  }
  QVariant data(const QModelIndex& index, int role) const override {
    const PrinterPage* page = page_();
    if (role != Qt::DisplayRole || page == nullptr || !index.isValid()) return {};
    // The column's title, not its number, tells slotCell which value to return, so the texts in
    // kColumns serve as keys as well as headings.
    return QString::fromStdString(
        slotCell(*page, index.row(), kColumns[static_cast<std::size_t>(index.column())]));
  }
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 ||
        section >= static_cast<int>(kColumns.size()))
      return QAbstractTableModel::headerData(section, orientation, role);
    return QString::fromLatin1(kColumns[static_cast<std::size_t>(section)]);
  }

 private:
  static constexpr std::array<const char*, 5> kColumns{"Number", "X", "Y", "Width", "Height"};
  std::function<const PrinterPage*()> page_;
};

namespace {

template <class Form>
QDialog* makePanel(std::unique_ptr<Form>& form, QWidget* window) {
  form = std::make_unique<Form>();
  auto* panel = new QDialog(window);
  form->setupUi(panel);
  return panel;
}

void open(QDialog* panel) {
  // Showing a dialog that is already visible does not bring it forward; raise and activateWindow
  // do that when the user asks for a panel hidden behind another window.
  panel->show();
  panel->raise();
  panel->activateWindow();
}

std::string text(const QLineEdit* field) { return field->text().toStdString(); }
QString qs(const std::string& value) { return QString::fromStdString(value); }

// Selects the item showing value; a value not in the list shows as the editable box's text.
void showInCombo(QComboBox* box, const QString& value) {
  // findText gives -1 for a value not in the list, and selecting -1 clears the box, so the text
  // has to be set after the index. A DPI of 275 missing from the list ends as index -1 with the
  // text "275".
  const int item = box->findText(value);
  box->setCurrentIndex(item);
  if (item < 0) box->setEditText(value);
}

// One table change under the settings lock; a refused one is told under refusedTitle.
EditResult tableEdit(const char* refusedTitle, const std::function<EditResult()>& change) {
  EditResult result;
  {
    const std::lock_guard lock(settingsMutex());
    result = change();
  }
  if (!result.ok()) showAlert(refusedTitle, result.error);
  return result;
}

}  // namespace

// Has to run before connectEditorActions(), which dereferences the forms made here.
void AdjustmentControler::makeEditorPanels() {
  QWidget* window = myWindow.get();
  panelInspectImageSizes = makePanel(inspectSizes_, window);
  panelAddEditImageSizes = makePanel(addEditSize_, window);
  panelEditTemplate = makePanel(editTemplate_, window);
  panelAddEditTemplate = makePanel(addEditTemplate_, window);
  panelAddEditImagesForTemplate = makePanel(imagesForTemplate_, window);
  panelImageLocations = makePanel(imageLocations_, window);
  // The function goes through editedTemplate() on each call, so the model needs no new page
  // pointer when iSelectedPrinterTemplate changes, only a reload().
  slotModel_ = new SlotTableModel([this] { return static_cast<const PrinterPage*>(editedTemplate()); }, this);
  imagesForTemplate_->myImagesForTemplateTableView->setModel(slotModel_);
}

void AdjustmentControler::connectEditorActions() {
  const auto click = [this](QAbstractButton* button, void (AdjustmentControler::*action)()) {
    connect(button, &QAbstractButton::clicked, this, action);
  };
  click(ui_->buttonSettingsImageSizes, &AdjustmentControler::clickedInspectImageSizes);
  click(ui_->buttonSettingsPrintTemplates, &AdjustmentControler::showEditTemplate);
  Ui::InspectImageSizesPanel& inspect = *inspectSizes_;
  click(inspect.buttonAddImageSizes, &AdjustmentControler::clickedAddImageSizes);
  click(inspect.buttonEditImageSizes, &AdjustmentControler::clickedEditImageSizes);
  click(inspect.buttonDeleteImageSizes, &AdjustmentControler::clickedDeleteImageSizes);
  click(inspect.buttonInspectImageSizesDone, &AdjustmentControler::clickedInspectImageSizesDone);
  Ui::AddEditImageSizesPanel& size = *addEditSize_;
  click(size.buttonImageSizesCreateDone, &AdjustmentControler::clickedImageSizesCreateDone);
  click(size.buttonImageSizesCreateCancel, &AdjustmentControler::clickedImageSizesCreateCancel);
  click(size.checkboxCM, &AdjustmentControler::clickedImageSizesCM);
  // textEdited and the DPI box's text: the user's changes; refills block the box's signals.
  connect(size.textImageSizeWidth, &QLineEdit::textEdited, this, &AdjustmentControler::updateImageSizeName);
  connect(size.textImageSizeHeight, &QLineEdit::textEdited, this, &AdjustmentControler::updateImageSizeName);
  connect(size.comboBoxDPI, &QComboBox::currentTextChanged, this, &AdjustmentControler::clickedImageSizesDPI);
  Ui::EditTemplatePanel& edit = *editTemplate_;
  // activated is emitted for a choice by the user, not when code sets the index, so refilling the
  // list does not come back as a selection.
  connect(edit.comboBoxCustomEditTemplates, &QComboBox::activated, this,
          &AdjustmentControler::changeEditSelectedTemplate);
  click(edit.buttonAddCustomTemplate, &AdjustmentControler::addCustomTemplate);
  click(edit.buttonEditCustomTemplate, &AdjustmentControler::editCustomTemplate);
  click(edit.buttonDeleteTemplate, &AdjustmentControler::deleteTemplate);
  click(edit.buttonAddImagesToTemplate, &AdjustmentControler::addImagesToTemplate);
  click(edit.buttonHideEditTemplate, &AdjustmentControler::hideEditTemplate);
  click(addEditTemplate_->buttonHideAddEditTemplate, &AdjustmentControler::hideAddEditTemplate);
  Ui::ImagesForTemplatePanel& images = *imagesForTemplate_;
  click(images.buttonAddImageLocationToTemplate, &AdjustmentControler::addImageLocationToTemplate);
  click(images.buttonEditTemplateImageLocation, &AdjustmentControler::editTemplateImageLocation);
  click(images.buttonDoneAddingImagesToTemplate, &AdjustmentControler::doneAddingImagesToTemplate);
  connect(images.myImagesForTemplateTableView, &QTableView::doubleClicked, this,
          &AdjustmentControler::editTemplateImageLocation);
  Ui::ImageLocationsPanel& location = *imageLocations_;
  click(location.buttonDoneChangingImageLocation, &AdjustmentControler::doneChangingImageLocation);
  click(location.buttonCancelChangingImageLocation, &AdjustmentControler::cancelChangingImageLocation);
  click(location.buttonDeleteTemplateImageLocation, &AdjustmentControler::deleteTemplateImageLocation);
  // showInCombo() relies on this: setEditText has an effect only on an editable box.
  for (QComboBox* editable : {size.comboBoxDPI, size.comboBoxImageSizeDefaultTemplate})
    editable->setEditable(true);
}

// List refills.

void AdjustmentControler::loadCustomImageSizeCombobox() {
  const SystemInfo& si = *pMySystemInfo;
  QComboBox* list = inspectSizes_->comboBoxImageSizesCustom;
  const QSignalBlocker block(list);
  list->clear();
  for (int i = 0; i < imageSizeCount(si); ++i) {
    const ImageSize& size = si.oImageSize[static_cast<std::size_t>(i)];
    if (size.bCustom) list->addItem(qs(size.sName));
  }
  if (list->count() > 0) list->setCurrentIndex(0);
}

void AdjustmentControler::loadCustomImageDefaultPages() {
  const SystemInfo& si = *pMySystemInfo;
  QComboBox* list = addEditSize_->comboBoxImageSizeDefaultTemplate;
  const QSignalBlocker block(list);
  list->clear();
  // The entry for the default template takes item 0, so the page at table index i is item i + 1.
  // Built-in pages are listed too, unlike in the template editor's own list.
  list->addItem(kUseDefaultTemplate);
  for (int i = 0; i < std::clamp(si.iPrinterPageCount, 0, kMaxPrinterPages); ++i)
    list->addItem(qs(si.oPrinterPages[static_cast<std::size_t>(i)].sPageTitle));
  list->setCurrentIndex(0);
}

// Refills the editor's list with the custom templates and previews the first one.
// iSelectedPrinterTemplate is left alone, so a caller that wants to stay on its template has to
// select and show it again afterwards, as hideAddEditTemplate() does.
void AdjustmentControler::updateEditTemplateCombobox() {
  const SystemInfo& si = *pMySystemInfo;
  QComboBox* list = editTemplate_->comboBoxCustomEditTemplates;
  const QSignalBlocker block(list);
  list->clear();
  for (int i = 0; i < std::clamp(si.iPrinterPageCount, 0, kMaxPrinterPages); ++i) {
    const PrinterPage& page = si.oPrinterPages[static_cast<std::size_t>(i)];
    if (page.bCustom) list->addItem(qs(page.sPageTitle));
  }
  if (list->count() == 0) {
    // With no custom template left, the preview is given -1 in place of a page index.
    showTemplateIn(editTemplate_->imageViewEditTemplate, -1);
    return;
  }
  list->setCurrentIndex(0);
  const int index =
      customPrinterPageTitled(si.oPrinterPages, si.iPrinterPageCount, list->currentText().toStdString());
  // A title that is not found gives -1, which becomes page 0 here.
  showTemplateIn(editTemplate_->imageViewEditTemplate, std::max(index, 0));
}

// Size editor.

void AdjustmentControler::clickedInspectImageSizes() { open(panelInspectImageSizes); }

void AdjustmentControler::clickedInspectImageSizesDone() { panelInspectImageSizes->close(); }

void AdjustmentControler::clickedAddImageSizes() {
  Ui::AddEditImageSizesPanel& f = *addEditSize_;
  {
    // Setting the DPI item would otherwise run the DPI handler while the form is half filled. The
    // other widgets need no blocker: setText does not emit textEdited, and setChecked does not
    // emit clicked.
    const QSignalBlocker blockDpi(f.comboBoxDPI);
    f.textImageSizeWidth->setText("1");
    f.textImageSizeHeight->setText("2");
    f.checkboxCM->setChecked(false);
    f.comboBoxDPI->setCurrentIndex(1);
    f.comboBoxImageSizeDefaultTemplate->setCurrentIndex(0);
  }
  // Filling the fields from code triggers no name update, so the name is proposed here, once
  // width, height, unit and DPI are in place.
  updateImageSizeName();
  // -1 tells storeImageSize() on Done that no existing entry is being edited;
  // clickedEditImageSizes() puts a table index here instead.
  iImageSizeSelected = -1;
  open(panelAddEditImageSizes);
}

void AdjustmentControler::clickedEditImageSizes() {
  const SystemInfo& si = *pMySystemInfo;
  const std::string name = inspectSizes_->comboBoxImageSizesCustom->currentText().toStdString();
  // An empty list gives an empty name, which is turned into -1 without a lookup; the handler then
  // returns and opens nothing.
  const int index = name.empty() ? -1 : customImageSizeNamed(si.oImageSize, si.iImageSizeCount, name);
  if (index < 0) return;
  iImageSizeSelected = index;
  const ImageSize& size = si.oImageSize[static_cast<std::size_t>(index)];
  Ui::AddEditImageSizesPanel& f = *addEditSize_;
  // Held to the end of the function, so filling the DPI box is not taken for a change by the user
  // and the stored name stays in its field.
  const QSignalBlocker blockDpi(f.comboBoxDPI);
  f.textImageSizeName->setText(qs(size.sName));
  // An entry keeps its measures as text in both units, and the centimetre flag picks the pair to
  // show. The checkbox is set from the same flag, so the numbers and the unit agree.
  f.textImageSizeWidth->setText(qs(size.bCentimeters ? size.sCMWidth : size.sInchWidth));
  f.textImageSizeHeight->setText(qs(size.bCentimeters ? size.sCMHeight : size.sInchHeight));
  f.checkboxCM->setChecked(size.bCentimeters);
  showInCombo(f.comboBoxDPI, QString::number(size.dotsPerInch));
  showInCombo(f.comboBoxImageSizeDefaultTemplate, qs(size.sDefaultPrinterPage));
  open(panelAddEditImageSizes);
}

// Overwrites the name field with a name built from the measures, the DPI and the unit. Since it
// runs on each edit of width or height, a name typed by hand lasts only until one of those is
// edited again.
void AdjustmentControler::updateImageSizeName() {
  Ui::AddEditImageSizesPanel& f = *addEditSize_;
  f.textImageSizeName->setText(
      qs(proposedImageSizeName(text(f.textImageSizeWidth), text(f.textImageSizeHeight),
                               f.comboBoxDPI->currentText().toStdString(), f.checkboxCM->isChecked())));
}

// Stores the form as a new or an existing size, depending on iImageSizeSelected. Only after the
// store succeeds are the lists refilled, the file saved and the peers told; a refusal returns
// early with the panel still open and its text intact.
void AdjustmentControler::clickedImageSizesCreateDone() {
  SystemInfo& si = *pMySystemInfo;
  Ui::AddEditImageSizesPanel& f = *addEditSize_;
  const SizeFields fields{
      text(f.textImageSizeName),   text(f.textImageSizeWidth),
      text(f.textImageSizeHeight), f.comboBoxDPI->currentText().toStdString(),
      f.checkboxCM->isChecked(),   f.comboBoxImageSizeDefaultTemplate->currentText().toStdString()};
  const EditResult stored = tableEdit("The output size was not stored", [&] {
    return storeImageSize(si.oImageSize, si.iImageSizeCount, si.oPrinterPages, si.iPrinterPageCount,
                          iImageSizeSelected, fields);
  });
  if (!stored.ok()) return;
  // Storing a size can also create a print template, reported as an index of 0 or more. The
  // template lists, the slot table and the templates file then need the same refresh and save as
  // the sizes.
  if (stored.createdPage >= 0) {
    showTemplateIn(imagesForTemplate_->imageViewEditImgesForTemplate, iSelectedPrinterTemplate);
    slotModel_->reload();
    loadCustomImageDefaultPages();
    updateEditTemplateCombobox();
    if (peers_ != nullptr) peers_->refillTemplateLists();
    saveCatalogue(si.SaveCustomPrinterTemplates(), "print templates");
  }
  // Both size lists are refilled from the table, since the store may have added an entry or
  // renamed one.
  loadCustomImageSizeCombobox();
  updateComboBoxImageSize();
  saveCatalogue(si.SaveCustomImageSizesFromXML(), "output sizes");
  if (peers_ != nullptr) peers_->cataloguesChanged();
  panelAddEditImageSizes->close();
}

void AdjustmentControler::clickedImageSizesCreateCancel() { panelAddEditImageSizes->close(); }

void AdjustmentControler::clickedDeleteImageSizes() {
  SystemInfo& si = *pMySystemInfo;
  const std::string name = inspectSizes_->comboBoxImageSizesCustom->currentText().toStdString();
  const int index = name.empty() ? -1 : customImageSizeNamed(si.oImageSize, si.iImageSizeCount, name);
  if (index < 0) return;
  iImageSizeSelected = index;
  {
    // The current output size stays as it is; only its index follows the entries that moved.
    const std::lock_guard lock(settingsMutex());
    // The index goes through a local variable and is written back under the same lock, so the
    // worker cannot see the shortened table together with the old index.
    int selected = si.iSelecteImageSize;
    deleteImageSize(si.oImageSize, si.iImageSizeCount, index, selected, si.sImageSizeName);
    si.iSelecteImageSize = selected;
  }
  loadCustomImageSizeCombobox();
  updateComboBoxImageSize();
  saveCatalogue(si.SaveCustomImageSizesFromXML(), "output sizes");
  if (peers_ != nullptr) peers_->cataloguesChanged();
  // The add and edit form may still be open for an entry whose index has just changed its meaning.
  // Closing it keeps its Done from storing the fields over another size.
  panelAddEditImageSizes->close();
}

// Template editor.

PrinterPage* AdjustmentControler::editedTemplate() const {
  if (pMySystemInfo == nullptr) return nullptr;
  SystemInfo& si = *pMySystemInfo;
  if (iSelectedPrinterTemplate < 0 ||
      iSelectedPrinterTemplate >= std::min(si.iPrinterPageCount, kMaxPrinterPages))
    return nullptr;
  PrinterPage& page = si.oPrinterPages[static_cast<std::size_t>(iSelectedPrinterTemplate)];
  return page.bCustom ? &page : nullptr;
}

void AdjustmentControler::showTemplateIn(TemplateView* templateView, int index) {
  // The canvas is made afresh: the page may have changed under the same index.
  pMySystemInfo->iCurrentTemplateIndex = -1;
  // The view's index and the reset above must both be in place before refresh(), which draws from
  // them.
  templateView->iSelectedTemplate = index;
  templateView->refresh();
}

// Takes an index into oPrinterPages, which must be valid, and finds the list item by title,
// because the list skips built-in pages and its positions differ from the table's.
void AdjustmentControler::selectEditTemplateTitle(int index) {
  QComboBox* list = editTemplate_->comboBoxCustomEditTemplates;
  const QSignalBlocker block(list);
  list->setCurrentIndex(
      list->findText(qs(pMySystemInfo->oPrinterPages[static_cast<std::size_t>(index)].sPageTitle)));
}

// Brings the lists outside the template editor up to date. The editor's own list is not touched;
// updateEditTemplateCombobox() does that.
void AdjustmentControler::templatesChanged() {
  loadCustomImageDefaultPages();
  if (peers_ != nullptr) {
    peers_->refillTemplateLists();
    peers_->cataloguesChanged();
  }
}

// Receives the result of a save that has already run and reports a failure. The edited tables stay
// as they are in memory either way.
void AdjustmentControler::saveCatalogue(bool saved, const char* what) {
  if (!saved)
    showAlert(std::string("Could not save your ") + what,
              "Check the permissions of the PLVXML folder; your changes are kept until Plovik quits.");
}

void AdjustmentControler::showEditTemplate() {
  const SystemInfo& si = *pMySystemInfo;
  QComboBox* list = editTemplate_->comboBoxCustomEditTemplates;
  // Each opening starts again at the first custom template. With none in the list, the panel opens
  // with the selection and preview it had.
  if (list->count() > 0) {
    const QSignalBlocker block(list);
    list->setCurrentIndex(0);
    const int index =
        customPrinterPageTitled(si.oPrinterPages, si.iPrinterPageCount, list->currentText().toStdString());
    if (index >= 0) iSelectedPrinterTemplate = index;
    showTemplateIn(editTemplate_->imageViewEditTemplate, iSelectedPrinterTemplate);
  }
  open(panelEditTemplate);
}

void AdjustmentControler::changeEditSelectedTemplate() {
  const SystemInfo& si = *pMySystemInfo;
  const int index =
      customPrinterPageTitled(si.oPrinterPages, si.iPrinterPageCount,
                              editTemplate_->comboBoxCustomEditTemplates->currentText().toStdString());
  // A title that is not found leaves the previous template selected, and that one is shown again.
  if (index >= 0) iSelectedPrinterTemplate = index;
  showTemplateIn(editTemplate_->imageViewEditTemplate, iSelectedPrinterTemplate);
}

void AdjustmentControler::hideEditTemplate() {
  templatesChanged();
  // Adding, editing and deleting templates or their slots changes the tables in memory; this is
  // the step of the template editor that writes them to disk.
  saveCatalogue(pMySystemInfo->SaveCustomPrinterTemplates(), "print templates");
  panelEditTemplate->close();
}

void AdjustmentControler::addCustomTemplate() {
  SystemInfo& si = *pMySystemInfo;
  // The page enters the table before the user has named it. The panel then works on it like on an
  // existing template: its Done reaches the page through iSelectedPrinterTemplate and stores the
  // fields over it.
  const EditResult added = tableEdit("No template was added",
                                     [&] { return addPrinterPage(si.oPrinterPages, si.iPrinterPageCount); });
  if (!added.ok()) return;
  iSelectedPrinterTemplate = added.index;
  Ui::AddEditTemplatePanel& f = *addEditTemplate_;
  f.textTemplateName->setText(kNewTemplateTitle);
  f.textTemplateWidth->setText("8");
  f.textTemplateHeight->setText("10");
  f.checkboxTemplateCM->setChecked(false);
  open(panelAddEditTemplate);
}

void AdjustmentControler::editCustomTemplate() {
  const SystemInfo& si = *pMySystemInfo;
  QComboBox* list = editTemplate_->comboBoxCustomEditTemplates;
  if (list->count() == 0) return;
  const int index =
      customPrinterPageTitled(si.oPrinterPages, si.iPrinterPageCount, list->currentText().toStdString());
  if (index < 0) return;
  // hideAddEditTemplate() takes the page to store into from this index, so it has to be set before
  // the panel opens.
  iSelectedPrinterTemplate = index;
  const PrinterPage& page = si.oPrinterPages[static_cast<std::size_t>(index)];
  Ui::AddEditTemplatePanel& f = *addEditTemplate_;
  f.textTemplateName->setText(qs(page.sPageTitle));
  f.checkboxTemplateCM->setChecked(page.bCentimeters);
  // As with output sizes, both units are stored as text and the centimetre flag picks the pair
  // that matches the checkbox.
  f.textTemplateWidth->setText(qs(page.bCentimeters ? page.sPageWidthCM : page.sPageWidthInch));
  f.textTemplateHeight->setText(qs(page.bCentimeters ? page.sPageHeightCM : page.sPageHeightInch));
  open(panelAddEditTemplate);
}

// Closing by this button also stores: the fields are written to the edited template, and the panel
// stays open if they are refused. With no custom template selected there is nowhere to store them,
// and the panel just closes.
void AdjustmentControler::hideAddEditTemplate() {
  PrinterPage* page = editedTemplate();
  if (page == nullptr) {
    panelAddEditTemplate->close();
    return;
  }
  Ui::AddEditTemplatePanel& f = *addEditTemplate_;
  const EditResult stored = tableEdit("The template was not stored", [&] {
    return storePrinterPage(*page, text(f.textTemplateName), text(f.textTemplateWidth),
                            text(f.textTemplateHeight), f.checkboxTemplateCM->isChecked());
  });
  if (!stored.ok()) return;
  // The refill takes in a changed title but jumps to the first custom template, so the edited one
  // is selected and shown again right after it.
  updateEditTemplateCombobox();
  selectEditTemplateTitle(iSelectedPrinterTemplate);
  showTemplateIn(editTemplate_->imageViewEditTemplate, iSelectedPrinterTemplate);
  if (peers_ != nullptr) peers_->cataloguesChanged();
  panelAddEditTemplate->close();
}

void AdjustmentControler::deleteTemplate() {
  SystemInfo& si = *pMySystemInfo;
  QComboBox* list = editTemplate_->comboBoxCustomEditTemplates;
  if (list->currentIndex() < 0) return;
  const int index =
      customPrinterPageTitled(si.oPrinterPages, si.iPrinterPageCount, list->currentText().toStdString());
  if (index < 0) return;
  // After the deletion this index stands for the page that moved into the gap. If the last page
  // was deleted, the index lies past the end and editedTemplate() gives null until another
  // template is chosen.
  iSelectedPrinterTemplate = index;
  {
    const std::lock_guard lock(settingsMutex());
    deletePrinterPage(si.oPrinterPages, si.iPrinterPageCount, index);
  }
  updateEditTemplateCombobox();
  // A page that moved into the gap is selected and shown. Deleting index 12 of 13 pages leaves 12,
  // so the test fails and the first custom template, chosen by the refill above, stays.
  if (index < si.iPrinterPageCount) {
    selectEditTemplateTitle(index);
    showTemplateIn(editTemplate_->imageViewEditTemplate, index);
  }
  // The print choices select by title: refilled now, none of them points at a template that moved.
  templatesChanged();
}

void AdjustmentControler::addImagesToTemplate() {
  showTemplateIn(imagesForTemplate_->imageViewEditImgesForTemplate, iSelectedPrinterTemplate);
  open(panelAddEditImagesForTemplate);
  // The selected template may differ from the one the table last showed, and the model does not
  // notice that by itself.
  slotModel_->reload();
}

void AdjustmentControler::doneAddingImagesToTemplate() {
  // The slots may have changed while this panel was open, so the preview in the template editor is
  // drawn again.
  showTemplateIn(editTemplate_->imageViewEditTemplate, iSelectedPrinterTemplate);
  panelAddEditImagesForTemplate->close();
}

void AdjustmentControler::addImageLocationToTemplate() {
  const PrinterPage* page = editedTemplate();
  if (page == nullptr) return;
  // One past the last slot stands for a new one: a page with slots 0 to 3 gives index 4, which
  // storeSlot() receives on Done.
  iSelectedPrinterTemplateImage = page->iPrinterPageImageCount;
  open(panelImageLocations);
}

void AdjustmentControler::editTemplateImageLocation() {
  const PrinterPage* page = editedTemplate();
  const QModelIndex current =
      imagesForTemplate_->myImagesForTemplateTableView->selectionModel()->currentIndex();
  // Nothing opens without a current row. The row is also compared with the page's own count,
  // because the view may still show rows from before its last reload.
  if (page == nullptr || !current.isValid() || current.row() >= page->iPrinterPageImageCount) return;
  iSelectedPrinterTemplateImage = current.row();
  const SlotFields fields = slotFields(*page, current.row());
  Ui::ImageLocationsPanel& f = *imageLocations_;
  f.textImageLocationX->setText(qs(fields.x));
  f.textImageLocationY->setText(qs(fields.y));
  f.textImageLocationWidth->setText(qs(fields.width));
  f.textImageLocationHeight->setText(qs(fields.height));
  open(panelImageLocations);
}

// Stores the four fields into the slot chosen when the panel was opened, be it new or existing. On
// success the preview is redrawn and the table reloaded, as neither follows the page by itself; on
// a refusal the panel stays open for correction.
void AdjustmentControler::doneChangingImageLocation() {
  PrinterPage* page = editedTemplate();
  if (page == nullptr) {
    panelImageLocations->close();
    return;
  }
  Ui::ImageLocationsPanel& f = *imageLocations_;
  const EditResult stored = tableEdit("The image location was not stored", [&] {
    return storeSlot(*page, iSelectedPrinterTemplateImage,
                     {text(f.textImageLocationX), text(f.textImageLocationY), text(f.textImageLocationWidth),
                      text(f.textImageLocationHeight)});
  });
  if (!stored.ok()) return;
  showTemplateIn(imagesForTemplate_->imageViewEditImgesForTemplate, iSelectedPrinterTemplate);
  slotModel_->reload();
  if (peers_ != nullptr) peers_->cataloguesChanged();
  panelImageLocations->close();
}

void AdjustmentControler::cancelChangingImageLocation() { panelImageLocations->close(); }

void AdjustmentControler::deleteTemplateImageLocation() {
  PrinterPage* page = editedTemplate();
  bool deleted = false;
  if (page != nullptr) {
    // The lock covers just the deletion. It is released before the panel closes and the views are
    // redrawn.
    const std::lock_guard lock(settingsMutex());
    deleted = deleteSlot(*page, iSelectedPrinterTemplateImage);
  }
  // Closed either way, so its Done cannot write the fields over the slot that moved into this place.
  panelImageLocations->close();
  // If no slot was removed, the preview, the table and the peers are still up to date.
  if (!deleted) return;
  showTemplateIn(imagesForTemplate_->imageViewEditImgesForTemplate, iSelectedPrinterTemplate);
  slotModel_->reload();
  if (peers_ != nullptr) peers_->cataloguesChanged();
}

// Gives 0 when no custom template is being edited, because the model then has no rows.
int AdjustmentControler::numberOfRowsInTableView() const { return slotModel_->rowCount(); }

}  // namespace plovik
