#pragma once
// The main display window and its controller: sizes the window to the output's aspect, holds the
// mouse mode chosen with the radio buttons, and routes the zoom, Undo and Redo buttons to the image
// view (recording each for replay while the brush editor is open).
#include <QMainWindow>
#include <QPointer>
#include <memory>

#include "engine/passes/RenderHost.h"
#include "engine/passes/ViewInput.h"
#include "model/composition/SystemInfo.h"
#include "ui/view/PLVView.h"
#include "ui/view/ScrollViewWorkaround.h"

class QAbstractButton;

namespace Ui {
class MainDisplay;
}

namespace plovik {

class MainViewController : public QMainWindow {
  Q_OBJECT
 public:
  explicit MainViewController(QWidget* parent = nullptr);
  ~MainViewController() override;

  // Before setSystemInfo: the window is placed, scaled down where it must be, left of window's frame
  // (the control window at the screen's right), so that it never covers it.
  void keepLeftOf(QWidget* window) { leftOf_ = window; }

  // Once, at launch. The composition and the input outlive the window.
  void setSystemInfo(SystemInfo& composition, ViewInput& input);

  // The worker's hand-off for a new output size: the window takes frame (bottom-left on the screen),
  // then the view is zoomed home at that size.
  void resizeForOutput(const WindowFrame& frame, const OutputGeometry& output);

  PLVView* mainView() const;
  ScrollViewWorkaround* mainScrollView() const;
  int mouseMode() const { return iEventMouseMode; }

 public slots:
  void radioButtonClicked(QAbstractButton* sender);
  void setZoomHome();
  void setZoomMagnify();
  void undo();
  void redo();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void placeWindow(const WindowFrame& frame);
  // Records a button of the window for replay while the editor is open.
  void recordWhileEditing(int type);

  std::unique_ptr<Ui::MainDisplay> ui_;
  SystemInfo* pMySystemInfo = nullptr;
  ViewInput* input_ = nullptr;
  WindowFrame placedFrame_;
  QPointer<QWidget> leftOf_;
  int iEventMouseMode = 1;
  int iEventMouseTarget = 1;
  int iEventMouseAction = 1;
};

}  // namespace plovik
