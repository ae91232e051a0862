#pragma once
// What the control window asks of the windows and controllers around it: the brush editor of the main
// view, the production controller and the two placement miniatures. Each is connected when it exists;
// until then every call does nothing.
namespace plovik {

class ControlWindowPeers {
 public:
  virtual ~ControlWindowPeers() = default;

  // The brush editor of the main image view.
  virtual bool isEditorOpen() const { return false; }
  virtual void enterEditorMode() {}
  // Leave the editor and clear the view's cursor flag.
  virtual void exitEditorMode() {}

  // The production controller.
  virtual void updateEditorUI() {}
  virtual void batchButtonClicked() {}
  virtual void setAllSelectiveColorText() {}
  virtual void updateUIForColorOverlayPanel() {}

  // The scale page's and the label page's miniatures: refit to a new output size.
  virtual void imageSizeChange() {}
  // The scale page's miniature: redraw the placements.
  virtual void redrawScaleView() {}
};

}  // namespace plovik
