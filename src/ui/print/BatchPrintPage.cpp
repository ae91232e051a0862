/*
 * Connects the batch print controls to a BatchPrinter and displays what it reports. Clicks are
 * passed to the printer, which answers through this page as its status sink with counts, a status
 * text and the end of a run. The buttons follow the run's real state: they change after a
 * successful start and again in batchPrintStopped. The printer must outlive the page, whose
 * destructor still calls it.
 */
#include "ui/print/BatchPrintPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QSignalBlocker>

#include "model/settings/PLVInfo.h"
#include "model/SettingsLock.h"
#include "model/composition/SystemInfo.h"
#include "ui/panels/QtFileDialogs.h"
#include "ui_BatchPrintPage.h"

namespace plovik {
namespace {

// The initial value of chooseFolder_. Its dialog has no parent, so it is centred on the screen.
std::optional<std::string> folderDialog(const QString& title, const std::string& start) {
  QtFileDialogs dialogs;
  return dialogs.FindFolder(title.toStdString(), start);
}

}  // namespace

BatchPrintPage::BatchPrintPage(BatchPrinter& printer, QWidget* parent)
    : QWidget(parent), printer_(printer), ui_(std::make_unique<Ui::BatchPrintPage>()), chooseFolder_(folderDialog) {
  ui_->setupUi(this);
  connect(ui_->buttonChooseBatchPrintFolder, &QPushButton::clicked, this, &BatchPrintPage::chooseBatchPrintFolder);
  connect(ui_->buttonBatchPrintWatchState, &QCheckBox::clicked, this, &BatchPrintPage::changeWatchBatchPrint);
  connect(ui_->comboBoxPrinterNames, &QComboBox::activated, this, &BatchPrintPage::changedPrinterName);
  connect(ui_->buttonClearBatchPrintHistory, &QPushButton::clicked, this,
          &BatchPrintPage::clickedButtonClearHistory);
  connect(ui_->buttonBatchPrintStart, &QPushButton::clicked, this, &BatchPrintPage::clickedButtonStartBatchPrint);
  connect(ui_->buttonBatchPrintStop, &QPushButton::clicked, this, &BatchPrintPage::clickedButtonStopBatchPrint);
  // Attached after setupUi, because a status report writes to the labels that setupUi creates.
  printer_.attachStatusSink(this);
  printer_.wire();
  // A run may already be under way when the page is made, so the buttons start from the printer's
  // state.
  showRunning(printer_.isPrinting());
  updateBatchPrintUI();
}

// Detaches the page so that a later report does not reach a destroyed object.
BatchPrintPage::~BatchPrintPage() { printer_.attachStatusSink(nullptr); }

void BatchPrintPage::showBatchPrintStatus(int32_t fileCount, int32_t printedCount, const std::string& status) {
  ui_->textBatchPrintFileCount->setText(QString::asprintf("%d", fileCount));
  ui_->textBatchPrintProcessedCount->setText(QString::asprintf("%d", printedCount));
  ui_->textBatchPrintStatus->setText(QString::fromStdString(status));
}

void BatchPrintPage::batchPrintStopped() {
  showRunning(false);
  printer_.ShowBatchPrintStatus();
}

void BatchPrintPage::showRunning(bool running) {
  ui_->buttonBatchPrintStart->setEnabled(!running);
  ui_->buttonBatchPrintStop->setEnabled(running);
  // Clearing while printing would reprint the whole folder, or be undone by the next record.
  ui_->buttonClearBatchPrintHistory->setEnabled(!running);
}

void BatchPrintPage::updateBatchPrintUI() {
  const std::vector<std::string> installed = printer_.printerNames();
  {
    // Clearing and refilling moves the current index; blocking keeps those passing values from
    // being announced as changes.
    const QSignalBlocker blocker(ui_->comboBoxPrinterNames);
    ui_->comboBoxPrinterNames->clear();
    for (const std::string& name : installed) ui_->comboBoxPrinterNames->addItem(QString::fromStdString(name));
    // The index refers to installed, so the items must be added in that same order.
    ui_->comboBoxPrinterNames->setCurrentIndex(printer_.choosePrinter(installed));
  }
  const PLVInfo& settings = *printer_.composition().oPLVInfo;
  ui_->textSelectedPrinterTemplate->setText(QString::fromStdString(settings.sSelectedBatchPrinterTemplate));
  ui_->textBatchPrintFolder->setText(QString::fromStdString(settings.sBatchPrintFolder));
  // setChecked does not emit clicked, so showing the setting does not call setWatch.
  ui_->buttonBatchPrintWatchState->setChecked(settings.bWatchPrintFolder);
  printer_.ShowBatchPrintStatus();
}

void BatchPrintPage::chooseBatchPrintFolder() {
  const std::optional<std::string> folder =
      chooseFolder_(tr("Batch Print Folder"), printer_.composition().oPLVInfo->sBatchPrintFolder);
  // A cancelled dialog leaves both the setting and the label as they were.
  if (!folder) return;
  printer_.setFolder(*folder);
  ui_->textBatchPrintFolder->setText(QString::fromStdString(*folder));
}

void BatchPrintPage::changeWatchBatchPrint() { printer_.setWatch(ui_->buttonBatchPrintWatchState->isChecked()); }

// Runs on the user's choice, even of the printer already selected. The refill sets the index from
// code, which does not emit activated, so this does not call itself again.
void BatchPrintPage::changedPrinterName() {
  printer_.setPrinterName(ui_->comboBoxPrinterNames->currentText().toStdString());
  updateBatchPrintUI();
}

void BatchPrintPage::clickedButtonClearHistory() { printer_.clearHistory(); }

void BatchPrintPage::clickedButtonStartBatchPrint() {
  // When start() returns false the buttons stay as they are, with Start still available.
  if (printer_.start()) showRunning(true);
}

// The buttons are left alone here; they change once the printer reports the end through
// batchPrintStopped.
void BatchPrintPage::clickedButtonStopBatchPrint() { printer_.stop(); }

}  // namespace plovik
