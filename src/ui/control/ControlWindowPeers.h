#pragma once
// What the control window asks of the windows and controllers around it: the brush editor of the main
// view, the production controller and the two placement miniatures. The application delegate owns the
// one object of this class and hands it to the control window once, at launch; each member is set
// when what it points to exists (the production controller points proFeatures at itself when it gets
// its composition), and a call whose member is unset does nothing.
#include <QPointer>

#include "ui/view/PLVView.h"
#include "ui/view/ScaleView.h"
#include "ui/view/TextScaleView.h"

namespace plovik {

class FileDialogs;
class ProFeaturesController;

class ControlWindowPeers {
 public:
  virtual ~ControlWindowPeers() = default;

  // The scale page's and the label page's placement miniatures.
  QPointer<ScaleView> scaleView;
  QPointer<TextScaleView> textScaleView;
  // The application's file panels (not owned); the settings tab's pickers do nothing without them.
  FileDialogs* fileDialogs = nullptr;
  // The main image view, whose brush editor the edit tab opens.
  QPointer<PLVView> mainView;
  // The production controller: the production tabs, the brush panel, selective colour and overlay.
  QPointer<ProFeaturesController> proFeatures;

  // The brush editor of the main image view.
  virtual bool isEditorOpen() const { return mainView && mainView->isEditorOpen(); }
  virtual void enterEditorMode() {
    if (mainView) mainView->EnterEditorMode();
  }
  // Leave the editor and clear the view's cursor flag.
  virtual void exitEditorMode() {
    if (mainView) mainView->ExitEditorMode();
  }

  // The production controller.
  virtual void updateEditorUI();
  // The batch and event tab opens: its counts are taken afresh, files may have arrived since.
  virtual void batchButtonClicked();
  // The three print-template lists (interactive, batch, event), refilled from the template table.
  virtual void refillTemplateLists();
  // The size or template table of the main composition changed; the event composition takes a copy.
  virtual void cataloguesChanged();
  virtual void setAllSelectiveColorText();
  // The settings tab chose another gallery folder.
  virtual void galleryFolderChanged();
  virtual void updateUIForColorOverlayPanel();

  // The scale page's and the label page's miniatures: refit to a new output size.
  virtual void imageSizeChange() {
    if (scaleView) scaleView->imageSizeChange();
    if (textScaleView) textScaleView->imageSizeChange();
  }
  // The scale page's miniature: redraw the placements.
  virtual void redrawScaleView() {
    if (scaleView) scaleView->update();
  }
};

}  // namespace plovik
