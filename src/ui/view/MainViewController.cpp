/*
 * Runs the main window around the image view: it places the window on the screen and turns button
 * clicks into zoom, undo, redo and mouse mode. setSystemInfo hands over the composition and the
 * shared input record; until then a radio click changes only the controller's own fields. Each
 * window size asked for goes through placeWindow, which remembers the frame so that it can be
 * applied again.
 */
#include "ui/view/MainViewController.h"

#include <QAbstractButton>
#include <QEvent>
#include <QScreen>
#include <algorithm>

#include "ui/view/ViewGeometry.h"
#include "ui/WindowPlacement.h"
#include "ui_MainDisplay.h"

namespace plovik {

namespace {
// The main window fills this share of the screen's height.
constexpr double kWindowHeightShare = 0.9;
}  // namespace

MainViewController::MainViewController(QWidget* parent)
    : QMainWindow(parent), ui_(std::make_unique<Ui::MainDisplay>()) {
  ui_->setupUi(this);
  ui_->mainView->setScrollView(ui_->mainScrollView);
  ui_->mainView->setUndoRedoButtons(ui_->UndoButton, ui_->RedoButton);
  // The view has to hear when the area around it changes size, so the central widget's resize
  // events are watched in eventFilter.
  ui_->centralwidget->installEventFilter(this);
  connect(ui_->radioEventActionGroup, &QButtonGroup::buttonClicked, this,
          &MainViewController::radioButtonClicked);
  connect(ui_->radioEventMoveGroup, &QButtonGroup::buttonClicked, this,
          &MainViewController::radioButtonClicked);
  connect(ui_->zoomHomeButton, &QPushButton::clicked, this, &MainViewController::setZoomHome);
  connect(ui_->zoomMagnifyButton, &QPushButton::clicked, this, &MainViewController::setZoomMagnify);
  connect(ui_->UndoButton, &QPushButton::clicked, this, &MainViewController::undo);
  connect(ui_->RedoButton, &QPushButton::clicked, this, &MainViewController::redo);
}

// Defined here, where Ui::MainDisplay is a complete type, as unique_ptr needs to delete it.
MainViewController::~MainViewController() = default;

PLVView* MainViewController::mainView() const { return ui_->mainView; }
ScrollViewWorkaround* MainViewController::mainScrollView() const { return ui_->mainScrollView; }

// Both addresses are kept, so the two objects must outlive their use by this window.
void MainViewController::setSystemInfo(SystemInfo& composition, ViewInput& input) {
  pMySystemInfo = &composition;
  input_ = &input;
  ui_->mainView->setSystemInfo(composition, input);

  const QScreen* screen = QGuiApplication::primaryScreen();
  // With no screen the size is zero, and placeWindow then refuses the frame.
  const QSizeF screenSize = screen ? QSizeF(screen->availableGeometry().size()) : QSizeF(0, 0);
  input.screenWidth = screenSize.width();
  input.screenHeight = screenSize.height();
  const OutputGeometry& output = ui_->mainView->frame().output;
  if (output.pixelWidth > 0 && output.pixelHeight > 0) {
    WindowFrame frame;
    // y counts upwards, so this puts the frame above the screen; placeWindow's clamp then brings
    // it down to the top edge.
    frame.y = screenSize.height();
    frame.height = kWindowHeightShare * screenSize.height();
    // Keeps the output's proportions: 1920 by 1080 on a screen 1000 high gives a window 1600 by
    // 900.
    frame.width = output.pixelWidth * frame.height / output.pixelHeight;
    placeWindow(frame);
    // Placed again, at the frame last asked for, once shown and once framed by the window system.
    placeAgainWhenFramed(*this, [this] { placeWindow(placedFrame_); });
  }

  // setChecked below does not emit buttonClicked, so radioButtonClicked will not run and the
  // starting mode must be written by hand.
  iEventMouseMode = iEventMouseTarget = iEventMouseAction = 1;
  input.iEventMouseMode = iEventMouseMode;
  ui_->radioEventMove->setChecked(true);
  ui_->radioEventForeground->setChecked(true);
  ui_->mainView->setZoomHome();
}

void MainViewController::resizeForOutput(const WindowFrame& frame, const OutputGeometry& output) {
  ui_->mainView->setOutputGeometry(output);
  placeWindow(frame);
  // Home zoom comes last, once the view has the new output geometry and the window its new frame.
  ui_->mainView->setZoomHome();
}

void MainViewController::placeWindow(const WindowFrame& frame) {
  // Written as negations so that NaN is refused too; placedFrame_ then keeps the last usable
  // frame.
  if (!(frame.width > 0) || !(frame.height > 0)) return;
  placedFrame_ = frame;
  const QRect available = availableArea(*this);
  // The frame is measured from the bottom-left of the available area, y up; like any window system,
  // hold its title bar under the top of the screen.
  QRectF placed = toTopLeft({frame.x, frame.y, frame.width, frame.height}, available.height());
  placed.moveTop(std::max(0.0, placed.top()));
  placed.translate(available.topLeft());
  QRect frameRect = placed.toRect();
  // Left of the control window; a window too wide for the room left there covers it rather than
  // shrinking to nothing.
  if (leftOf_ && leftOf_->isVisible()) {
    const int room = leftOf_->frameGeometry().left() - frameRect.left();
    if (room >= kMainWindowLeastShare * available.width()) frameRect = narrowedTo(frameRect, room);
  }
  setWindowFrame(*this, fitFrameInto(frameRect, available));
}

// A button changes either the action or the target and the other keeps its value: "b" after "1"
// gives mouseModeFor(1, 2). An unknown key changes neither.
void MainViewController::radioButtonClicked(QAbstractButton* sender) {
  const QString key = sender->property("keyEquivalent").toString();
  if (key == "1") iEventMouseAction = 1;
  if (key == "2") iEventMouseAction = 2;
  if (key == "f") iEventMouseTarget = 1;
  if (key == "b") iEventMouseTarget = 2;
  if (key == "t") iEventMouseTarget = 3;
  iEventMouseMode = mouseModeFor(iEventMouseAction, iEventMouseTarget);
  if (input_ != nullptr) input_->iEventMouseMode = iEventMouseMode;
}

// Adds a replay item only while the editor is open; callers record before they act, so the item
// precedes the command's effects.
void MainViewController::recordWhileEditing(int type) {
  PLVView& view = *ui_->mainView;
  if (view.isEditorOpen()) view.editor().AddReplayItem(type, 0, 0, 0, 0);
}

void MainViewController::setZoomHome() {
  recordWhileEditing(203);
  ui_->mainView->setZoomHome();
}

void MainViewController::setZoomMagnify() {
  recordWhileEditing(202);
  ui_->mainView->setZoomMagnify();
}

void MainViewController::undo() {
  recordWhileEditing(201);
  ui_->mainView->editor().undo();
}

void MainViewController::redo() {
  recordWhileEditing(200);
  ui_->mainView->editor().redo();
}

bool MainViewController::eventFilter(QObject* watched, QEvent* event) {
  if (watched == ui_->centralwidget && event->type() == QEvent::Resize) ui_->mainView->windowDidResize();
  // The event is passed on, not consumed, so the central widget still handles its own resize.
  return QMainWindow::eventFilter(watched, event);
}

}  // namespace plovik
