#pragma once
// What the control window asks of the windows and controllers around it: the brush editor of the main
// view, the production controller and the two placement miniatures. The application delegate owns the
// one object of this class and hands it to the control window once, at launch; each member is set
// when what it points to exists (the production controller re-points them to its own pages), and a
// call whose member is unset does nothing.
#include <QPointer>
#include <functional>

#include "ui/BatchPage.h"
#include "ui/EventPage.h"
#include "ui/PLVView.h"
#include "ui/ScaleView.h"
#include "ui/TextScaleView.h"
#include "ui/editor/BrushPanel.h"
#include "ui/print/BatchPrintPage.h"
#include "workflows/TapeDeckFileSelector.h"

namespace plovik {

class FileDialogs;

class ControlWindowPeers {
 public:
  virtual ~ControlWindowPeers() = default;

  // The batch tab of the batch and event page.
  QPointer<BatchPage> batchPage;
  // The batch-print tab of the same page.
  QPointer<BatchPrintPage> batchPrintPage;
  // The event tab of the same page.
  QPointer<EventPage> eventPage;
  // The event shot strips' selectors: new shots and backgrounds. They live as long as the application.
  TapeDeckFileSelector* foregroundSelector = nullptr;
  TapeDeckFileSelector* backgroundSelector = nullptr;
  // The scale page's and the label page's placement miniatures.
  QPointer<ScaleView> scaleView;
  QPointer<TextScaleView> textScaleView;
  // The application's file panels (not owned); the settings tab's pickers do nothing without them.
  FileDialogs* fileDialogs = nullptr;
  // The production controller's three print-template lists (interactive, batch, event), refilled from
  // the template table.
  std::function<void()> templateListRefills;
  // The size or template table of the main composition changed; the other compositions that keep a
  // copy of both tables take it here.
  std::function<void()> catalogueHandOver;

  // The production controller's selective-colour and colour-overlay refreshers, run after the active
  // layer changed.
  std::function<void()> selectiveColorRefresh;
  std::function<void()> colorOverlayRefresh;

  // The main image view, whose brush editor the edit tab opens, and the editor's brush panel.
  QPointer<PLVView> mainView;
  QPointer<BrushPanel> brushPanel;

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
  virtual void updateEditorUI() {
    if (brushPanel) brushPanel->UpdateEditorUI();
  }
  // The batch and event tab opens: its counts are taken afresh, files may have arrived since.
  virtual void batchButtonClicked() {
    if (batchPage) batchPage->updateBatchUI();
    if (batchPrintPage) batchPrintPage->ShowBatchPrintStatus();
    if (eventPage) eventPage->batchButtonClicked();
  }
  virtual void refillTemplateLists() {
    if (templateListRefills) templateListRefills();
  }
  virtual void cataloguesChanged() {
    if (catalogueHandOver) catalogueHandOver();
  }
  virtual void setAllSelectiveColorText() {
    if (selectiveColorRefresh) selectiveColorRefresh();
  }
  virtual void updateUIForColorOverlayPanel() {
    if (colorOverlayRefresh) colorOverlayRefresh();
  }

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
