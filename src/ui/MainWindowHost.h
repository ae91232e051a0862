#pragma once
// The main window's side of the worker's requests. Called on the worker's thread: it takes the frame
// or size to show there (the worker alone replaces the buffers) and posts the window work to the main
// thread.
#include <QPointer>

#include "engine/RenderHost.h"
#include "ui/MainViewController.h"

namespace plovik {

class MainWindowHost final : public RenderHost {
 public:
  MainWindowHost(SystemInfo& composition, MainViewController& window);

  void redraw() override;
  void resizeMainWindow(const WindowFrame& frame) override;
  void alert(const std::string& title, const std::string& message) override;
  void layOutTextLabel(SystemInfo& composition, std::shared_ptr<FontObject> label) override;
  // The control window connects these.
  void passStarted(const std::string& saveTitle) override {}
  void passEnded(const std::string& saveTitle) override {}
  void refreshScalePanel() override {}
  void exitEditorMode() override {}

 private:
  SystemInfo& composition_;
  QPointer<MainViewController> window_;
};

}  // namespace plovik
