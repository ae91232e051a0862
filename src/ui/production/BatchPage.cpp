/*
 * Connects the batch tab's widgets to the controller in both directions. User actions go straight
 * to the controller's setters, and folder labels are then read back from its settings. Counts and
 * the end of a batch come the other way through the status sink and are posted to the main thread
 * before they touch a widget. Start and Stop are switched so that at most one is enabled, with
 * care for where the keyboard focus goes, and both stay off between a Stop click and the batch's
 * end.
 */
#include "ui/production/BatchPage.h"

#include <QButtonGroup>
#include <QSignalBlocker>

#include "ui/panels/QtFileDialogs.h"
#include "ui_BatchPage.h"
#include "workflows/batch/BatchController.h"

namespace plovik {

namespace {

// The key equivalent ("1", "2", "3") of a radio, as a number; 0 for any other.
int32_t keyEquivalent(const QAbstractButton* radio) {
  // A missing property or text that is not a number also converts to 0.
  return radio == nullptr ? 0 : radio->property("keyEquivalent").toString().toInt();
}

// Checks the radio whose key equivalent is key; when none has it (a settings file without the choice),
// the first radio, which is what the batch then uses.
void checkByKey(QButtonGroup* group, int32_t key) {
  const QList<QAbstractButton*> radios = group->buttons();
  if (radios.isEmpty()) return;
  QAbstractButton* chosen = radios.first();
  for (QAbstractButton* radio : radios)
    if (keyEquivalent(radio) == key) chosen = radio;
  // Buttons in an exclusive group uncheck each other, so checking the chosen one is enough. If two
  // radios shared a key, the later one would win.
  const QSignalBlocker blocker(chosen);
  chosen->setChecked(true);
}

// Whether button is its window's focus widget: the one that has the focus, or gets it back when the
// window is active again after an alert.
bool holdsFocus(const QWidget* button) { return button->window()->focusWidget() == button; }

// The default chooser, used until setFolderChooser replaces it.
std::optional<std::string> folderDialog(const QString& title, const std::string& start) {
  QtFileDialogs dialogs;
  return dialogs.FindFolder(title.toStdString(), start);
}

}  // namespace

BatchPage::BatchPage(BatchController& controller, QWidget* parent)
    : QWidget(parent),
      controller_(controller),
      ui_(std::make_unique<Ui::BatchPage>()),
      chooseFolder_(folderDialog) {
  ui_->setupUi(this);
  connect(ui_->buttonChooseBatchForegroundFolder, &QPushButton::clicked, this,
          &BatchPage::chooseBatchForegroundFolder);
  connect(ui_->buttonChooseBatchBackgroundFolder, &QPushButton::clicked, this,
          &BatchPage::chooseBatchBackgroundFolder);
  connect(ui_->buttonChooseBatchPLVFolder, &QPushButton::clicked, this, &BatchPage::chooseBatchPLVFolder);
  connect(ui_->buttonChooseBatchOutputFolder, &QPushButton::clicked, this,
          &BatchPage::chooseBatchOutputFolder);
  connect(ui_->buttonClearBatchForegroundFolder, &QPushButton::clicked, this,
          &BatchPage::clearBatchForegroundFolder);
  connect(ui_->buttonClearBatchBackgroundFolder, &QPushButton::clicked, this,
          &BatchPage::clearBatchBackgroundFolder);
  connect(ui_->buttonClearBatchPLVFolder, &QPushButton::clicked, this, &BatchPage::clearBatchPLVFolder);
  connect(ui_->buttonClearBatchOutputFolder, &QPushButton::clicked, this, &BatchPage::clearBatchOutputFolder);
  // The groups and check boxes are connected by their click signals, which setChecked does not
  // emit, so showing stored settings does not write them back to the controller.
  connect(ui_->radioBatchTypeGroup, &QButtonGroup::buttonClicked, this, &BatchPage::changeBatchOutputType);
  connect(ui_->radioBatchStyleGroup, &QButtonGroup::buttonClicked, this, &BatchPage::changeBatchOutputStyle);
  connect(ui_->buttonBatchWatchState, &QCheckBox::clicked, this, &BatchPage::changeBatchCheckbox);
  connect(ui_->buttonOutputLowRes, &QCheckBox::clicked, this, &BatchPage::changeBatchCheckbox);
  connect(ui_->checkboxNamedBackgroundFolders, &QCheckBox::clicked, this,
          &BatchPage::checkboxNamedSubfolderClicked);
  connect(ui_->checkboxUseXML, &QCheckBox::clicked, this, &BatchPage::checkboxUseXMLClicked);
  connect(ui_->buttonClearBatchHistory, &QPushButton::clicked, this,
          &BatchPage::clickedButtonClearBatchHistory);
  connect(ui_->buttonBatchStart, &QPushButton::clicked, this, &BatchPage::clickedButtonStartBatch);
  connect(ui_->buttonBatchStop, &QPushButton::clicked, this, &BatchPage::clickedButtonStopBatch);
  // The page can be built while a batch is running, so the buttons start from the controller's
  // state.
  showRunning(!controller_.isStopped());
  // Attached before updateBatchUI, because the counts requested there reach the labels through
  // this sink.
  controller_.attachStatusSink(this);
  updateBatchUI();
}

// Detached first, while the page's members still exist; calls already posted are left to guard_.
BatchPage::~BatchPage() { controller_.attachStatusSink(nullptr); }

void BatchPage::showBatchCounts(int32_t total, int32_t second) {
  // The numbers are captured by value, so the labels show the counts as they were at the call,
  // even if the posted update runs later.
  guard_.post([this, total, second] {
    ui_->textBatchFileCount->setText(QString::asprintf("%d", total));
    ui_->textBatchProcessedCount->setText(QString::asprintf("%d", second));
  });
}

void BatchPage::showSkippedResults(int32_t skipped) {
  guard_.post(
      [this, skipped] { ui_->textBatchSkippedCount->setText(QString::asprintf("%d skipped", skipped)); });
}

void BatchPage::batchStopped() {
  // Reached whether the batch ran out or was stopped; this is what makes Start available again.
  guard_.post([this] { showRunning(false); });
}

void BatchPage::outputSizeChanged() {
  guard_.post([this] { emit imageSizeChange(); });
}

void BatchPage::showRunning(bool running) {
  QPushButton* const start = ui_->buttonBatchStart;
  QPushButton* const stop = ui_->buttonBatchStop;
  // A disabled button hands its focus on, and a scrolling page follows the focus: the button beside
  // it takes it first, so the page stays where the counts are. Also while an alert has the focus:
  // the window gives it back to its focus widget.
  if (running) {
    // The order matters: a disabled button cannot take the focus, so Stop is enabled first, then
    // receives the focus, and only then is Start disabled.
    stop->setEnabled(true);
    if (holdsFocus(start)) stop->setFocus(Qt::OtherFocusReason);
    start->setEnabled(false);
    return;
  }
  // If the batch ends by itself while Stop has the focus, Start takes it over and disableStop
  // finds nothing to clear. After a Stop click the focus was already cleared, so Start does not
  // claim it.
  const bool stopHeldFocus = holdsFocus(stop);
  start->setEnabled(true);
  if (stopHeldFocus) start->setFocus(Qt::OtherFocusReason);
  disableStop();
}

void BatchPage::disableStop() {
  // Whether the batch ends by Stop or by itself, Stop gives its focus away first: handed on, it would
  // go on down the page, and the page after it, away from the counts.
  QPushButton* const stop = ui_->buttonBatchStop;
  // Clearing also empties the window's focus widget, which is why a later holdsFocus(stop) answers
  // false.
  if (holdsFocus(stop)) stop->clearFocus();
  stop->setEnabled(false);
}

void BatchPage::showFolders() {
  // One copy of the settings serves the four labels, so they show the same moment.
  const BatchSettings settings = controller_.settings();
  ui_->textBatchForegroundFolder->setText(QString::fromStdString(settings.foregroundFolder));
  ui_->textBatchBackgroundFolder->setText(QString::fromStdString(settings.backgroundFolder));
  ui_->textBatchPLVFolder->setText(QString::fromStdString(settings.plvFolder));
  ui_->textBatchOutputFolder->setText(QString::fromStdString(settings.outputFolder));
}

void BatchPage::updateBatchUI() {
  showFolders();
  const BatchSettings settings = controller_.settings();
  for (auto [box, on] : {std::pair{ui_->checkboxNamedBackgroundFolders, settings.subfolders},
                         std::pair{ui_->checkboxUseXML, settings.jobList},
                         std::pair{ui_->buttonBatchWatchState, settings.watch},
                         std::pair{ui_->buttonOutputLowRes, settings.lowResolution}}) {
    const QSignalBlocker blocker(box);
    box->setChecked(on);
  }
  // An outputType of 2 checks the radio whose key is "2"; a stored value that no radio carries
  // shows the first one without changing the setting.
  checkByKey(ui_->radioBatchTypeGroup, settings.outputType);
  checkByKey(ui_->radioBatchStyleGroup, settings.outputStyle);
  // The counts do not come back from this call: they arrive through showBatchCounts and are
  // posted, so the labels may change after this method has returned.
  controller_.ShowBatchStatus();
}

void BatchPage::chooseFolder(const QString& title, const std::string& current,
                             void (BatchController::*apply)(const std::string&)) {
  // The current folder is where the dialog starts. On cancel nothing is applied, so the old folder
  // stays.
  const std::optional<std::string> folder = chooseFolder_(title, current);
  if (!folder) return;
  (controller_.*apply)(*folder);
  // The labels are read back from the controller instead of being set from the dialog's answer, so
  // they show what it actually holds.
  showFolders();
}

void BatchPage::chooseBatchForegroundFolder() {
  chooseFolder(tr("Foreground Folder"), controller_.settings().foregroundFolder,
               &BatchController::setForegroundFolder);
}

void BatchPage::chooseBatchBackgroundFolder() {
  chooseFolder(tr("Background Folder"), controller_.settings().backgroundFolder,
               &BatchController::setBackgroundFolder);
}

void BatchPage::chooseBatchPLVFolder() {
  chooseFolder(tr("Settings Folder"), controller_.settings().plvFolder, &BatchController::setPLVFolder);
}

void BatchPage::chooseBatchOutputFolder() {
  chooseFolder(tr("Output Folder"), controller_.settings().outputFolder, &BatchController::setOutputFolder);
}

void BatchPage::clearBatchForegroundFolder() {
  // Clearing is setting an empty path through the same setter the chooser uses; the other clear
  // methods work the same way.
  controller_.setForegroundFolder("");
  showFolders();
}

void BatchPage::clearBatchBackgroundFolder() {
  controller_.setBackgroundFolder("");
  showFolders();
}

void BatchPage::clearBatchPLVFolder() {
  controller_.setPLVFolder("");
  showFolders();
}

void BatchPage::clearBatchOutputFolder() {
  controller_.setOutputFolder("");
  showFolders();
}

void BatchPage::changeBatchOutputType(QAbstractButton* radio) {
  // Stores the number checkByKey later looks for: clicking the radio with key "3" stores 3, and
  // the next updateBatchUI checks that radio again.
  controller_.setOutputType(keyEquivalent(radio));
}

void BatchPage::changeBatchOutputStyle(QAbstractButton* radio) {
  controller_.setOutputStyle(keyEquivalent(radio));
}

void BatchPage::changeBatchCheckbox() {
  // The controller takes the two options together, so a click on either box sends both states and
  // the other keeps its value.
  controller_.setWatchAndLowResolution(ui_->buttonBatchWatchState->isChecked(),
                                       ui_->buttonOutputLowRes->isChecked());
}

void BatchPage::checkboxNamedSubfolderClicked() {
  // clicked arrives after the box has toggled, so isChecked is already the new state.
  controller_.setUseSubfolders(ui_->checkboxNamedBackgroundFolders->isChecked());
}

void BatchPage::checkboxUseXMLClicked() { controller_.setUseJobList(ui_->checkboxUseXML->isChecked()); }

void BatchPage::clickedButtonClearBatchHistory() { controller_.clearHistory(); }

void BatchPage::clickedButtonStartBatch() {
  // When start refuses, the buttons stay as they were. A batch that ends at once still leaves them
  // right: its batchStopped is posted and runs after this slot, so the stopped state is shown
  // last.
  if (controller_.start()) showRunning(true);
}

void BatchPage::clickedButtonStopBatch() {
  // Start stays off until the batch has stopped.
  disableStop();
  // Asked for after Stop is disabled, so a second click cannot repeat the request; the posted
  // batchStopped then enables Start.
  controller_.stop();
}

}  // namespace plovik
