// The image view: entering and leaving the brush editor, and its cursor.
#include <QPainter>

#include "platform/MainThread.h"
#include "ui/view/PLVView.h"

namespace plovik {

namespace {
const char* const kAdjustTitle = "Main Window - Adjust/Load Mode";
const char* const kEditorTitle = "Main Window - Airbrush Editor Mode";
}  // namespace

void PLVView::setUndoRedoButtons(QAbstractButton* undo, QAbstractButton* redo) {
  undoButton_ = undo;
  redoButton_ = redo;
}

void PLVView::setUndoRedoEnabled(bool undo, bool redo) {
  if (undoButton_) undoButton_->setEnabled(undo);
  if (redoButton_) redoButton_->setEnabled(redo);
}

void PLVView::showUndoRedo(bool shown) {
  for (QAbstractButton* button : {undoButton_.data(), redoButton_.data()})
    if (button != nullptr) button->setVisible(shown);
  setUndoRedoEnabled(false, false);
}

void PLVView::InitEditor() {
  editor_.InitEditor(*pMySystemInfo, *input_);
  ExitEditorMode();
}

void PLVView::EnterEditorMode() {
  if (pMySystemInfo == nullptr || editor_.isOpen()) return;
  if (!editor_.open()) return;
  // The view shows the buffers it paints into, and its strokes are what is mailed and printed: no pass
  // writes them while it is open.
  frame_.full = editor_.pC;
  frame_.background = editor_.pB;
  frame_.lowRes = false;
  frame_.passComposite = frame_.passMatte = nullptr;
  pMySystemInfo->pShownComposite = editor_.pC;
  showUndoRedo(true);
  window()->setWindowTitle(kEditorTitle);
  editor_.handOverRecording();
  update();
  emit editorModeChanged(true);
}

void PLVView::ExitEditorMode() {
  if (!isMainThread()) {
    postToMain([view = QPointer<PLVView>(this)] {
      if (view) view->ExitEditorMode();
    });
    return;
  }
  // Replayed items would paint into a composite the worker is about to replace.
  stopReplay();
  // The checker is a mark of the open editor: the composite keeps the true colours.
  editor_.DeselectColorRange();
  if (editor_.isOpen()) {
    // The pass that follows writes the buffers painted into: the view, the mail and the print keep a
    // copy of the edited picture until that pass hands over its own.
    frame_.full = copyOf(editor_.pC);
    frame_.background = copyOf(editor_.pB);
    if (pMySystemInfo != nullptr) pMySystemInfo->pShownComposite = frame_.full;
  }
  editor_.close();
  showUndoRedo(false);
  if (pMySystemInfo != nullptr) {
    pMySystemInfo->ClearTempFiles();
    pMySystemInfo->bHaveGallery = false;
    pMySystemInfo->bHaveAdjGallery = false;
  }
  window()->setWindowTitle(kAdjustTitle);
  update();
  emit editorModeChanged(false);
}

void PLVView::mouseDownReplay() { editor_.mouseDownReplay(iMousePosX, iMousePosY); }

void PLVView::mouseUpReplay() { editor_.mouseUpReplay(); }

void PLVView::keyDownReplay(char key, int x, int y) {
  iMousePosX = x;
  iMousePosY = y;
  editor_.keyDownReplay(key, x, y);
}

void PLVView::redrawViewRect(double x, double y, double width, double height) {
  update(toTopLeft({x, y, width, height}, this->height()).toAlignedRect());
}

void PLVView::ShowCursorInView(QPainter& painter) {
  const double viewHeight = height();
  for (const CursorPoint& point : editor_.cursorPoints(iMousePosX, iMousePosY))
    drawPointInView(painter, viewHeight, point.x, point.y, point.colour.red(), point.colour.green(),
                    point.colour.blue());
}

void drawPointInView(QPainter& painter, double viewHeight, int x, int y, int red, int green, int blue) {
  painter.fillRect(toTopLeft({double(x), double(y), 1, 1}, viewHeight), QColor(red, green, blue));
}

}  // namespace plovik
