// The image view: placing layers and labels with the mouse, the selected label's frame, and the mouse
// and keys handed to the brush editor while it is open.
#include <QKeyEvent>
#include <QMouseEvent>
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "model/looks/FontObjectList.h"
#include "platform/Alerts.h"
#include "ui/view/PLVView.h"

namespace plovik {

namespace {
const char* const kDeleteQuestion = "Are you shure you want to delete the text?";

// One of the editor's letters, typed plainly or with Shift.
bool isEditorKeyEvent(const QKeyEvent& event) {
  // The keypad flag is dropped first, so it does not count as a modifier. Ctrl or Alt with a
  // letter fails the test and stays available to the window's shortcuts.
  const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
  const QString text = event.text();
  return (modifiers == Qt::NoModifier || modifiers == Qt::ShiftModifier) && text.size() == 1 &&
         BrushEditor::isEditorKey(text.front().toLatin1());
}
}  // namespace

QPointF PLVView::viewPoint(const QPointF& qtPosition) const { return toBottomLeft(qtPosition, height()); }

// Without an input the mode is 0, which matches no case in the drag switch, so nothing is moved or
// scaled.
int PLVView::mouseMode() const { return input_ ? input_->iEventMouseMode.load() : 0; }

double PLVView::pixelsPerInch() const {
  return labelPixelsPerInch(width(), height(), frame_.output.widthInches, frame_.output.heightInches);
}

std::shared_ptr<FontObject> PLVView::selectedLabel() const {
  return fontObjectAt(*pMySystemInfo, iSelectedFontIndex);
}

void PLVView::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  mouseDownAt(viewPoint(event->position()));
}

void PLVView::mouseMoveEvent(QMouseEvent* event) {
  if (pMySystemInfo == nullptr) return;
  const QPointF point = viewPoint(event->position());
  const int x = static_cast<int>(point.x()), y = static_cast<int>(point.y());
  if (!(event->buttons() & Qt::LeftButton)) {
    if (!editor_.isOpen()) return;
    // The editor gets the old and the new position, so the stored one may change only after this
    // call. Keys and the brush cursor use the stored position.
    editor_.mouseMoved(iMousePosX, iMousePosY, x, y);
    iMousePosX = x;
    iMousePosY = y;
    return;
  }
  if (x == iMousePosX && y == iMousePosY) return;
  // Recorded before it runs, in the whole points the editor will use. The call below gets the
  // untruncated position because placement steps use the fraction.
  if (editor_.isOpen()) editor_.AddReplayItem(3, x, y, 0, 0);
  mouseDrageReplay(point.x(), point.y());
}

void PLVView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || pMySystemInfo == nullptr) return;
  // Lowered ahead of the branch, so strokes and placements both end with it cleared. input_ needs
  // no test of its own: setSystemInfo sets it together with pMySystemInfo.
  input_->bMouseDown = false;
  // A stroke ends without a pass: the pass would close the editor and replace the edits.
  if (editor_.isOpen()) {
    editor_.AddReplayItem(2, 0, 0, 0, 0);
    mouseUpReplay();
    return;
  }
  // Labels are drawn with the background, so a label drag rescales the background.
  BitmapInfo& layer = isForegroundMode(mouseMode()) ? *pMySystemInfo->pForegroundBitmapInfo
                                                    : *pMySystemInfo->pBackgroundBitmapInfo;
  layer.bScaleChange = true;
  pMySystemInfo->StartUpdate();
}

void PLVView::mouseDownAt(QPointF point) {
  if (pMySystemInfo == nullptr) return;
  input_->bMouseDown = true;
  iMousePosX = static_cast<int>(point.x());
  iMousePosY = static_cast<int>(point.y());
  // The icons must be tested first: labelHitTest overwrites the frame corners and the flag that
  // iconTest relies on.
  if (bShowTextCursor) iconTest(iMousePosX, iMousePosY);
  if (pMySystemInfo->iFontObjectCount > 0) labelHitTest(iMousePosX, iMousePosY);
  update();
  if (!editor_.isOpen()) return;
  // A press that picks a colour is not recorded as a stroke. The call after it takes its position
  // from iMousePosX and iMousePosY, set above.
  if (!editor_.bSelectColorMode) editor_.AddReplayItem(1, iMousePosX, iMousePosY, 0, 0);
  mouseDownReplay();
}

void PLVView::enterEvent(QEnterEvent* event) {
  QWidget::enterEvent(event);
  if (!editor_.isOpen()) return;
  // Keys reach the editor only through the front window's focused view.
  window()->raise();
  window()->activateWindow();
  setFocus(Qt::MouseFocusReason);
}

bool PLVView::event(QEvent* event) {
  // Accepting the override makes Qt deliver the key as an ordinary key press instead of triggering
  // a shortcut.
  if (event->type() == QEvent::ShortcutOverride && isEditorKeyEvent(*static_cast<QKeyEvent*>(event))) {
    event->accept();
    return true;
  }
  return QWidget::event(event);
}

void PLVView::keyPressEvent(QKeyEvent* event) {
  const QString text = event->text();
  // Keys such as Shift or the arrows carry no text, and front() needs at least one character.
  if (text.isEmpty()) {
    QWidget::keyPressEvent(event);
    return;
  }
  const char key = text.front().toLatin1();
  editor_.AddReplayItem(100, iMousePosX, iMousePosY, key, 0);
  keyDownReplay(key, iMousePosX, iMousePosY);
}

// The reach is a square around each corner, 20 points either way. With a corner at (300, 200), a
// press at (285, 215) hits and one at x 279 misses. The second corner edits the label, the first
// asks to delete it.
void PLVView::iconTest(int x, int y) {
  const auto near = [x, y](int cornerX, int cornerY) {
    return std::abs(x - cornerX) <= kIconReach && std::abs(y - cornerY) <= kIconReach;
  };
  if (near(iX2Text, iY2Text)) {
    bShowTextCursor = false;
    panels_->editLabel(iSelectedFontIndex);
  }
  if (near(iX1Text, iY1Text)) {
    bShowTextCursor = false;
    askToDeleteLabel();
  }
}

void PLVView::askToDeleteLabel() {
  // Another label may be selected before the answer comes: delete the one asked about.
  const std::weak_ptr<FontObject> asked = selectedLabel();
  QPointer<PLVView> view(this);
  // The answer is the button's position in the list, so 0 is Yes. The label's index is looked up
  // again on answering, because the list may have changed meanwhile; a label no longer in it is
  // left alone.
  alerts().show({kDeleteQuestion, "", {"Yes", "No"}}, [view, asked](int answer) {
    const std::shared_ptr<FontObject> label = asked.lock();
    if (answer != 0 || !view || !label) return;
    SystemInfo& si = *view->pMySystemInfo;
    const int index = indexOfFontObject(si, label);
    if (index >= 0) view->panels_->deleteLabel(si, index);
  });
}

// The first label in list order whose frame holds the point wins. The frame fields are overwritten
// for each label tried and the flag is lowered, so a press that misses them all leaves no label
// framed.
void PLVView::labelHitTest(int x, int y) {
  const double p = pixelsPerInch();
  const auto labels = fontObjectsSnapshot(*pMySystemInfo);
  for (int i = 0; i < static_cast<int>(labels.size()); ++i) {
    const FontObject* label = labels[static_cast<std::size_t>(i)].get();
    // Empty entries are skipped but still counted, so i remains the label's index in the list.
    if (label == nullptr) continue;
    const LabelFrame frame = labelFrame(*label, p, frame_.output.dpi);
    iX1Text = frame.x1;
    iY1Text = frame.y1;
    iX2Text = frame.x2;
    iY2Text = frame.y2;
    bShowTextCursor = false;
    if (frame.contains(x, y) && isLabelMode(mouseMode())) {
      selectLabel(i);
      return;
    }
  }
}

void PLVView::selectLabel(int index) {
  bShowTextCursor = true;
  iSelectedFontIndex = index;
  // Eight ticks of 500 ms keep the frame up for about 4 seconds. Selecting again while the timer
  // runs only refills the count.
  iTextShowCount = kTextShowTicks;
  if (textSelectTimer) return;
  textSelectTimer = std::make_unique<QTimer>();
  connect(textSelectTimer.get(), &QTimer::timeout, this, &PLVView::OnTextSelectTimer);
  textSelectTimer->start(kTextSelectTimerMs);
}

// The timer is left running; its last tick still starts a pass.
void PLVView::hideTextFrame() {
  bShowTextCursor = false;
  update();
}

void PLVView::OnTextSelectTimer() {
  if (--iTextShowCount > 0) return;
  bShowTextCursor = false;
  textSelectTimer.reset();
  // The next pass redraws the view without the frame.
  if (pMySystemInfo != nullptr) pMySystemInfo->StartUpdate();
}

void PLVView::mouseDrageReplay(double x, double y) {
  if (pMySystemInfo == nullptr) return;
  // The editor takes the drag whatever the mouse mode is, and no pass is started from here.
  if (editor_.isOpen()) {
    const int nx = static_cast<int>(x), ny = static_cast<int>(y);
    editor_.mouseDrageReplay(iMousePosX, iMousePosY, nx, ny);
    iMousePosX = nx;
    iMousePosY = ny;
    return;
  }
  SystemInfo& si = *pMySystemInfo;
  // Steps are measured from the last position in whole points: from 10 to 12.7 gives 2.7, and 12
  // is stored for the next step.
  const double dx = x - iMousePosX, dy = y - iMousePosY;
  const int mode = mouseMode();
  switch (mode) {
    case 1:
    case 2:
      dragLayer(*si.pForegroundBitmapInfo, mode, dx, dy);
      break;
    case 3:
    case 4:
      dragLayer(*si.pBackgroundBitmapInfo, mode, dx, dy);
      break;
    case 5:
      if (bShowTextCursor) moveLabel(dx, dy);
      break;
    case 6:
      if (bShowTextCursor) scaleLabel(dy);
      break;
    default:
      break;
  }
  si.StartUpdate();
  iMousePosX = static_cast<int>(x);
  iMousePosY = static_cast<int>(y);
  update();
}

void PLVView::dragLayer(BitmapInfo& layer, int mode, double dx, double dy) {
  if (mode == 1 || mode == 3) {
    // One view point moves the layer by a thousandth of the output size.
    layer.iOrgXoff = static_cast<int>(layer.iOrgXoff + dx);
    layer.iOrgYoff = static_cast<int>(layer.iOrgYoff + dy);
  } else if (frame_.output.pixelHeight > 0) {
    // Dragging up enlarges: 60 points on an output 3000 pixels high raise a scale of 1.0 to 1.02.
    // The floor keeps the scale above zero, and an output without height is never divided by.
    layer.fScale = std::max(kMinimumScale, layer.fScale + dy / frame_.output.pixelHeight);
  }
  layer.bScaleChange = true;
  panels_->updateScaleUI();
}

// Each move refills the tick count, so the frame does not vanish during a drag. The frame is
// shifted first and the label's position is then derived from it: a left edge at 144 with 72
// points per inch gives 2 inches.
void PLVView::moveLabel(double dx, double dy) {
  iTextShowCount = kTextShowTicks;
  const int stepX = static_cast<int>(dx), stepY = static_cast<int>(dy);
  iX1Text += stepX;
  iX2Text += stepX;
  iY1Text += stepY;
  iY2Text += stepY;
  const std::shared_ptr<FontObject> label = selectedLabel();
  const double p = pixelsPerInch();
  if (label == nullptr || !(p > 0)) return;
  // A rendering thread may be drawing the label: a moved copy takes its place.
  auto moved = std::make_shared<FontObject>(*label);
  moved->xPos = iX1Text / p;
  moved->yPos = iY1Text / p;
  replaceFontObject(*pMySystemInfo, label, std::move(moved));
  panels_->redrawTextScaleView();
}

void PLVView::scaleLabel(double dy) {
  const std::shared_ptr<FontObject> label = selectedLabel();
  const OutputGeometry& output = frame_.output;
  // The drag is measured against the view's side along the output's longer side. With 800 points
  // there, dragging up by 20 adds 4 * 20 / 800 = 0.1 to the scale. Both axes take the vertical
  // scale plus that step, so they end up equal.
  const double extent = output.widthInches > output.heightInches ? width() : height();
  if (label == nullptr || !(extent > 0)) return;
  auto scaled = std::make_shared<FontObject>(*label);
  scaled->dGlobalScaleX = scaled->dGlobalScaleY = std::max(kMinimumScale, label->dGlobalScaleY + 4 * dy / extent);
  // A negative result means the label was not replaced; the frame and the panels then keep their
  // values.
  if (replaceFontObject(*pMySystemInfo, label, scaled) < 0) return;
  // The frame is computed anew from the scaled copy, since a change of scale can move more than
  // one corner.
  const LabelFrame frame = labelFrame(*scaled, pixelsPerInch(), output.dpi);
  iX1Text = frame.x1;
  iY1Text = frame.y1;
  iX2Text = frame.x2;
  iY2Text = frame.y2;
  panels_->labelScaleChanged(scaled->dGlobalScaleX, scaled->dGlobalScaleY);
  panels_->redrawTextScaleView();
}

}  // namespace plovik
