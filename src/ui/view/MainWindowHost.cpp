/*
 * Carries requests from the worker's thread to the main window and the control window. A finished
 * picture goes into the hand-over, and a block is posted only when the hand-over asks for one;
 * that block takes the frame on the main thread and shows it. Written rows follow the same path,
 * between one call that opens them and one that closes them. Size changes are posted as well,
 * leaving the editor is posted and waited for, and the control window's hooks are called directly
 * on the calling thread.
 */
#include "ui/view/MainWindowHost.h"

#include "engine/passes/TextHandOff.h"
#include "platform/Alerts.h"
#include "platform/MainThread.h"

namespace plovik {

MainWindowHost::MainWindowHost(SystemInfo& composition, MainViewController& window)
    : composition_(composition), window_(&window) {}

void MainWindowHost::redraw() {
  // A preview's frame has no full picture to capture into a spare.
  ViewFrame spare = composition_.bShowLowRes.load() ? ViewFrame{} : handOver_->takeSpare();
  if (handOver_->put(captureViewFrame(composition_, std::move(spare)))) postTake();
}

void MainWindowHost::writtenRowsStarted() { handOver_->openRows(composition_); }

void MainWindowHost::redrawWrittenRows(int rows) {
  // The row count alone is passed on here; the main thread picks the rows up when the posted block
  // calls take.
  if (handOver_->rowsWritten(rows)) postTake();
}

void MainWindowHost::writtenRowsEnded() { handOver_->closeRows(); }

void MainWindowHost::postTake() {
  // Captures copies of the two pointers and never this, so the block depends on neither the host
  // nor an open window. An empty take shows nothing.
  postToMain([window = window_, handOver = handOver_] {
    std::optional<ViewFrame> frame = handOver->take();
    if (frame && window) window->mainView()->showFrame(std::move(*frame));
  });
}

void MainWindowHost::resizeMainWindow(const WindowFrame& frame) {
  // The output geometry is read now, on the calling thread, so it belongs to this request even if
  // the composition changes before the block runs.
  postToMain([window = window_, frame, output = captureOutputGeometry(composition_)] {
    if (window) window->resizeForOutput(frame, output);
  });
}

void MainWindowHost::exitEditorMode() {
  postToMainAndWait([window = window_] {
    if (window) window->mainView()->ExitEditorMode();
  });
}

void MainWindowHost::passStarted(const std::string& saveTitle) {
  if (controlWindow_) controlWindow_->passStarted(saveTitle);
}

void MainWindowHost::passEnded(const std::string& saveTitle) {
  if (controlWindow_) controlWindow_->passEnded(saveTitle);
}

void MainWindowHost::refreshScalePanel() {
  if (controlWindow_) controlWindow_->refreshScalePanel();
}

void MainWindowHost::objectsAdopted() {
  if (controlWindow_) controlWindow_->objectsAdopted();
}

void MainWindowHost::backgroundFrozen() {
  if (controlWindow_) controlWindow_->backgroundFrozen();
}

void MainWindowHost::alert(const std::string& title, const std::string& message) {
  showAlert(title, message);
}

void MainWindowHost::layOutTextLabel(SystemInfo& composition, std::shared_ptr<FontObject> label) {
  // The production controller lays labels out once it is linked to the composition.
  if (ProFeaturesLink* labels = composition.idProFeaturesController.load()) {
    labels->updateAttributsForSelectedFontObject(std::move(label), composition);
    return;
  }
  postTextLayout(composition, std::move(label), clock_);
}

}  // namespace plovik
