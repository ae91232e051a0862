/*
 * Builds three template dialogs, each with a list and a preview, and keeps list, preview and
 * stored settings in step. A refill rebuilds a list from the composition's table and finds the
 * stored title's index again; a user's choice goes through storeChoice, which writes index and
 * title, redraws the preview and saves. The refills have to run before a choice is applied, as
 * wire does, because the choice is read from the list's current index. The interactive preview can
 * print; the batch and event panels just record a choice.
 */
#include "ui/print/PrintTemplatePanels.h"

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>

#include "model/composition/SystemInfo.h"
#include "ui/print/TemplateView.h"
#include "ui_BatchPrinterTemplatePanel.h"
#include "ui_EventPrinterTemplatePanel.h"
#include "ui_PrinterTemplatePanel.h"
#include "workflows/print/TemplatePrint.h"

namespace plovik {

namespace {

// Fills list with every template's title and selects the last titled storedTitle, else the first;
// answers the index selected (0 with an empty table).
int refillTemplateList(QComboBox* list, const SystemInfo& composition, const std::string& storedTitle) {
  // Clearing and filling move the current index several times; the blocker keeps those passing
  // values from anything listening to the list.
  const QSignalBlocker block(list);
  list->clear();
  for (int i = 0; i < std::min(composition.iPrinterPageCount, kMaxPrinterPages); ++i)
    list->addItem(QString::fromStdString(composition.oPrinterPages[static_cast<std::size_t>(i)].sPageTitle));
  // A negative result, meaning no such title, becomes 0, so a stored title that has vanished falls
  // back to the first template.
  const int index = std::max(lastTemplateTitled(composition, storedTitle), 0);
  // With no templates the list stands at -1 while the answer is still 0, so a caller has to check
  // the template count before using the answer as an index.
  list->setCurrentIndex(list->count() > 0 ? index : -1);
  return index;
}

// The index is not checked here: storeChoice tests it against the count first, and the batch
// refill calls this only with a non-empty table.
std::string titleOf(const SystemInfo& composition, int index) {
  return composition.oPrinterPages[static_cast<std::size_t>(index)].sPageTitle;
}

// The dialog has no parent, so the returned pointer is its sole owner. The form merely points at
// widgets the dialog owns, and those pointers are usable only while the dialog lives.
template <class Form>
std::unique_ptr<QDialog> makePanel(Form& form) {
  auto panel = std::make_unique<QDialog>();
  form.setupUi(panel.get());
  return panel;
}

}  // namespace

PrintTemplatePanels::PrintTemplatePanels(SystemInfo& composition, PrintSink& sink, PrintPanel* panel,
                                         QLabel* textSelectedPrinterTemplate)
    : composition_(composition),
      textSelectedPrinterTemplate_(textSelectedPrinterTemplate),
      printer_(std::make_unique<Ui::PrinterTemplatePanel>()),
      batch_(std::make_unique<Ui::BatchPrinterTemplatePanel>()),
      event_(std::make_unique<Ui::EventPrinterTemplatePanel>()) {
  // setupUi fills in the forms' widget pointers, so the dialogs have to exist before the previews
  // and connections below use them.
  printerPanel_ = makePanel(*printer_);
  batchPanel_ = makePanel(*batch_);
  eventPanel_ = makePanel(*event_);
  for (TemplateView* view : {printer_->imageViewPrinterTemplate, batch_->imageViewBatchPrinterTemplate,
                             event_->imageViewEventPrinterTemplate})
    view->setSystemInfo(&composition);
  // The other two previews get no sink, so PrintMe would return at once on them.
  printer_->imageViewPrinterTemplate->setPrinting(&sink, panel);

  // activated fires for a user's pick and not for setCurrentIndex, so refilling or showing a panel
  // does not store and save a choice.
  connect(printer_->comboPrinterTemplate, &QComboBox::activated, this,
          &PrintTemplatePanels::changeSelectedTemplate);
  connect(printer_->buttonPrintTemplate, &QPushButton::clicked, this, &PrintTemplatePanels::PrintTemplate);
  connect(printer_->buttonHidePrinterTemplate, &QPushButton::clicked, this,
          &PrintTemplatePanels::hidePrinterTemplate);
  connect(batch_->comboBatchPrinterTemplate, &QComboBox::activated, this,
          &PrintTemplatePanels::changeBatchSelectedTemplate);
  connect(batch_->buttonSelectBatchPrintTemplate, &QPushButton::clicked, this,
          &PrintTemplatePanels::SelectBatchPrintTemplate);
  connect(batch_->buttonHideBatchPrinterTemplate, &QPushButton::clicked, this,
          &PrintTemplatePanels::hideBatchPrinterTemplate);
  connect(event_->comboEventPrinterTemplate, &QComboBox::activated, this,
          &PrintTemplatePanels::changeEventSelectedTemplate);
  connect(event_->buttonHideEventPrinterTemplate, &QPushButton::clicked, this,
          &PrintTemplatePanels::hideEventPrinterTemplate);
}

// Defined here, where the generated form classes are complete, because unique_ptr needs the full
// type to delete them.
PrintTemplatePanels::~PrintTemplatePanels() = default;

void PrintTemplatePanels::wire() {
  updatePrinterTemplateCombobox();
  updateBatchPrinterTemplateCombobox();
  updateEventPrinterTemplateCombobox();
  changeSelectedTemplate();
}

void PrintTemplatePanels::show(QDialog* panel, TemplateView* view, int templateIndex) {
  // The index is set before the refresh, which also forgets an earlier refusal, so reopening a
  // panel tries a refused template again. Raising and activating bring forward a panel that is
  // already open behind other windows.
  view->iSelectedTemplate = templateIndex;
  view->refresh();
  panel->show();
  panel->raise();
  panel->activateWindow();
}

void PrintTemplatePanels::showPrinterTemplate() {
  const int index = composition_.oPLVInfo->iSelectedPrinterTemplate;
  {
    const QSignalBlocker block(printer_->comboPrinterTemplate);
    // The stored index can lie past the list's end, for example 0 with an empty table; the list
    // then shows no selection and the preview's own range check leaves it blank.
    printer_->comboPrinterTemplate->setCurrentIndex(index < printer_->comboPrinterTemplate->count() ? index
                                                                                                    : -1);
  }
  show(printerPanel_.get(), printer_->imageViewPrinterTemplate, index);
}

void PrintTemplatePanels::hidePrinterTemplate() { printerPanel_->close(); }

bool PrintTemplatePanels::storeChoice(QComboBox* list, TemplateView* view, Relaxed<int>& index,
                                      std::string& title) {
  const int chosen = list->currentIndex();
  // An empty list reports -1. Returning before any write keeps the stored title, so it can be
  // matched again once the table has templates.
  if (chosen < 0 || chosen >= composition_.iPrinterPageCount) return false;
  index = chosen;
  // The title is stored beside the index because positions can shift: if the chosen template moves
  // from index 2 to 1, the next refill finds it by title and corrects the index.
  title = titleOf(composition_, chosen);
  view->iSelectedTemplate = chosen;
  view->refresh();
  composition_.oPLVInfo->SavePLVFile();
  return true;
}

void PrintTemplatePanels::changeSelectedTemplate() {
  PLVInfo& settings = *composition_.oPLVInfo;
  storeChoice(printer_->comboPrinterTemplate, printer_->imageViewPrinterTemplate,
              settings.iSelectedPrinterTemplate, settings.sSelectedPrinterTemplate);
}

void PrintTemplatePanels::updatePrinterTemplateCombobox() {
  PLVInfo& settings = *composition_.oPLVInfo;
  // Only the index is updated, without saving; the stored title stays even when nothing matched
  // it.
  settings.iSelectedPrinterTemplate =
      refillTemplateList(printer_->comboPrinterTemplate, composition_, settings.sSelectedPrinterTemplate);
}

void PrintTemplatePanels::PrintTemplate() { printer_->imageViewPrinterTemplate->PrintMe(); }

void PrintTemplatePanels::showBatchPrinterTemplate() {
  show(batchPanel_.get(), batch_->imageViewBatchPrinterTemplate,
       composition_.oPLVInfo->iSelectedBatchPrinterTemplate);
}

void PrintTemplatePanels::hideBatchPrinterTemplate() { batchPanel_->close(); }

void PrintTemplatePanels::changeBatchSelectedTemplate() {
  PLVInfo& settings = *composition_.oPLVInfo;
  // storeChoice stands first in the condition so that the choice is stored even without a label,
  // and the label changes only after a successful store.
  if (storeChoice(batch_->comboBatchPrinterTemplate, batch_->imageViewBatchPrinterTemplate,
                  settings.iSelectedBatchPrinterTemplate, settings.sSelectedBatchPrinterTemplate) &&
      textSelectedPrinterTemplate_ != nullptr)
    textSelectedPrinterTemplate_->setText(QString::fromStdString(settings.sSelectedBatchPrinterTemplate));
}

void PrintTemplatePanels::updateBatchPrinterTemplateCombobox() {
  PLVInfo& settings = *composition_.oPLVInfo;
  const int index = refillTemplateList(batch_->comboBatchPrinterTemplate, composition_,
                                       settings.sSelectedBatchPrinterTemplate);
  settings.iSelectedBatchPrinterTemplate = index;
  // With an empty table index 0 names no template, so the label keeps its text.
  if (textSelectedPrinterTemplate_ != nullptr && composition_.iPrinterPageCount > 0)
    textSelectedPrinterTemplate_->setText(QString::fromStdString(titleOf(composition_, index)));
}

void PrintTemplatePanels::showEventPrinterTemplate() {
  show(eventPanel_.get(), event_->imageViewEventPrinterTemplate,
       composition_.oPLVInfo->iEventModeSelectedTemplate);
}

void PrintTemplatePanels::hideEventPrinterTemplate() { eventPanel_->close(); }

void PrintTemplatePanels::changeEventSelectedTemplate() {
  PLVInfo& settings = *composition_.oPLVInfo;
  // Emitted after the settings are written and saved, so a listener already reads the new choice.
  if (storeChoice(event_->comboEventPrinterTemplate, event_->imageViewEventPrinterTemplate,
                  settings.iEventModeSelectedTemplate, settings.sEventModeSelectedTemplate))
    emit eventTemplateChosen();
}

void PrintTemplatePanels::updateEventPrinterTemplateCombobox() {
  PLVInfo& settings = *composition_.oPLVInfo;
  settings.iEventModeSelectedTemplate = refillTemplateList(event_->comboEventPrinterTemplate, composition_,
                                                           settings.sEventModeSelectedTemplate);
}

}  // namespace plovik
