#pragma once
// The main window's side of the worker's requests. Called on the worker's thread: it takes the frame
// or size to show there (the worker alone replaces the buffers) and posts the window work to the main
// thread. Frames go through a hand-over in which at most one waits; a full pass's rows are copied by
// the main thread as they are written.
#include <QDateTime>
#include <QPointer>
#include <functional>
#include <memory>

#include "engine/passes/RenderHost.h"
#include "ui/control/ControlWindowPassHooks.h"
#include "ui/view/MainViewController.h"
#include "ui/view/FrameHandOver.h"

namespace plovik {

class MainWindowHost final : public RenderHost {
 public:
  MainWindowHost(SystemInfo& composition, MainViewController& window);

  void redraw() override;
  void writtenRowsStarted() override;
  void redrawWrittenRows(int rows) override;
  void writtenRowsEnded() override;
  void resizeMainWindow(const WindowFrame& frame) override;
  void alert(const std::string& title, const std::string& message) override;
  void layOutTextLabel(SystemInfo& composition, std::shared_ptr<FontObject> label) override;
  // Forwarded to the control window once it is connected.
  void passStarted(const std::string& saveTitle) override;
  void passEnded(const std::string& saveTitle) override;
  void refreshScalePanel() override;
  void objectsAdopted() override;
  void backgroundFrozen() override;
  // Waits until the main thread has left the editor, so the pass never writes under a stroke.
  void exitEditorMode() override;

  // Connects the control window's pass hooks (not owned); call before the host is attached.
  void setControlWindow(ControlWindowPassHooks* hooks) { controlWindow_ = hooks; }
  // The clock the label placeholders read; the system clock when none is set. Set before attaching.
  void setClock(std::function<QDateTime()> clock) { clock_ = std::move(clock); }

 private:
  // Posts the block that gives the view what the hand-over holds.
  void postTake();

  SystemInfo& composition_;
  QPointer<MainViewController> window_;
  ControlWindowPassHooks* controlWindow_ = nullptr;
  std::function<QDateTime()> clock_;
  // Shared with the posted blocks, which may run after the host is gone.
  std::shared_ptr<FrameHandOver> handOver_ = std::make_shared<FrameHandOver>();
};

}  // namespace plovik
