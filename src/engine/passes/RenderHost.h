#pragma once
// Everything a rendering thread asks of the windows. Implementations post each request to the main
// thread and return at once (except where stated); the rendering thread never touches a widget.
#include <memory>
#include <string>

namespace plovik {

class SystemInfo;
struct FontObject;

// A window frame measured from the bottom-left of the screen, y up.
struct WindowFrame {
  double x = 0, y = 0, width = 0, height = 0;
};

class RenderHost {
 public:
  virtual ~RenderHost() = default;

  // Redraw the main image view.
  virtual void redraw() = 0;
  // A full-resolution pass starts writing the composite and the background's matte row by row: from
  // now until writtenRowsEnded the rows redrawWrittenRows names stay as written. On the rendering thread.
  virtual void writtenRowsStarted() {}
  // A full-resolution pass is under way: the first rows rows of the composite and of the background's
  // matte are written, the rows below are still being written on other threads and must not be read.
  // Asked from a row thread, one call at a time, under the pass's row lock: the host must neither copy
  // the picture nor wait here. A host that reads no pixels just redraws.
  virtual void redrawWrittenRows(int rows) { redraw(); }
  // The rows loop ended, finished or stopped: the next stages write those rows again, so once this
  // returns nothing may read them any more. On the rendering thread.
  virtual void writtenRowsEnded() {}
  // A pass starts: title the Save button and disable the save, print, edit and output-size controls.
  virtual void passStarted(const std::string& saveTitle) = 0;
  // A full pass ended normally: title the Save button and enable those controls again.
  virtual void passEnded(const std::string& saveTitle) = 0;
  // Set the main window to frame, redisplay it, then zoom the view home.
  virtual void resizeMainWindow(const WindowFrame& frame) = 0;
  // Refresh the control window's scale panel after a layer was redrawn at its placement.
  virtual void refreshScalePanel() = 0;
  // Leave the brush editor.
  virtual void exitEditorMode() = 0;
  // Lay out a free text label on the main thread for composition, then clear its bWaitForTextupdate.
  virtual void layOutTextLabel(SystemInfo& composition, std::shared_ptr<FontObject> label) = 0;
  // Labels, textures or frames a project load left were swapped in: their panels show them, and no
  // pass is requested for it.
  virtual void objectsAdopted() {}
  // The composite was frozen into the background and the effects it holds switched off: the panels
  // that show those effects show them off.
  virtual void backgroundFrozen() {}
  // Tell the user something.
  virtual void alert(const std::string& title, const std::string& message) = 0;
};

}  // namespace plovik
