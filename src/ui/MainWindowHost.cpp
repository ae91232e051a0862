/*
 * Carries the engine's requests to the windows: redraw and resize capture their data on the
 * calling thread and queue the display work for the main thread, while pass notices directly call
 * the control window's hook, if set.
 */
#include "ui/MainWindowHost.h"

#include "engine/effects/LabelLayout.h"
#include "platform/Alerts.h"
#include "platform/MainThread.h"

namespace plovik {

MainWindowHost::MainWindowHost(SystemInfo& composition, MainViewController& window)
    : composition_(composition), window_(&window) {}

void MainWindowHost::redraw() {
  // If the window is destroyed before the block runs, the guarded pointer is null and the frame is
  // dropped.
  postToMain([window = window_, frame = captureViewFrame(composition_)]() mutable {
    if (window) window->mainView()->showFrame(std::move(frame));
  });
}

void MainWindowHost::resizeMainWindow(const WindowFrame& frame) {
  postToMain([window = window_, frame, output = captureOutputGeometry(composition_)] {
    if (window) window->resizeForOutput(frame, output);
  });
}

void MainWindowHost::exitEditorMode() {
  // Waits, so that the editor has been left before the caller goes on.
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

void MainWindowHost::alert(const std::string& title, const std::string& message) {
  showAlert(title, message);
}

// The composition is captured by reference and must outlive the posted block.
void MainWindowHost::layOutTextLabel(SystemInfo& composition, std::shared_ptr<FontObject> label) {
  // The block never takes the engine mutex: the asking thread holds it while it waits. It stores the
  // text as a value the rendering thread lays out itself, and releases the thread whatever happens.
  postToMain([&composition, label = std::move(label), clock = clock_] {
    if (label) {
      const std::string path = composition.pForegroundBitmapInfo
                                   ? composition.pForegroundBitmapInfo->sSourceImageFullPath
                                   : std::string();
      composition.myTextStorage.store(layOutLabel(*label, path, clock ? clock() : QDateTime::currentDateTime()));
    }
    // Cleared after the store, so the waiting thread finds the new text; a null label leaves the
    // old one.
    composition.bWaitForTextupdate = false;
  });
}

}  // namespace plovik
