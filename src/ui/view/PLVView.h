#pragma once
// The main image view: draws the frames the worker hands over (preview, matte view or full-resolution
// composite over the transparency grid), maps view points to output pixels, zooms, and places layers
// and labels with the mouse; while the brush editor is open, its strokes, keys and cursor.
//
// Coordinates in this class are view points measured from the bottom-left, y up, like the placements;
// Qt positions are converted on entry and drawing positions on exit (ViewGeometry.h).
#include <QAbstractButton>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <memory>

#include "engine/passes/ViewInput.h"
#include "model/composition/SystemInfo.h"
#include "ui/control/PlacementPanels.h"
#include "ui/view/ScrollViewWorkaround.h"
#include "ui/view/ViewFrame.h"
#include "ui/view/ViewGeometry.h"
#include "ui/editor/BrushEditor.h"

namespace plovik {

class PLVView : public QWidget, public BrushEditorHost {
  Q_OBJECT
 public:
  static constexpr int kTextShowTicks = 8;
  static constexpr int kTextSelectTimerMs = 500;
  static constexpr int kIconReach = 20;
  static constexpr double kMinimumScale = 0.01;
  static constexpr double kZoomStep = 0.1;

  explicit PLVView(QWidget* parent = nullptr);

  // From the window controller only. The composition and input outlive the view.
  void setSystemInfo(SystemInfo& composition, ViewInput& input);
  void setScrollView(ScrollViewWorkaround* scrollView) { mainPLVScrollView = scrollView; }
  void setPanels(PlacementPanels* panels) { panels_ = panels; }
  // The main window's Undo and Redo buttons, shown while the editor is open.
  void setUndoRedoButtons(QAbstractButton* undo, QAbstractButton* redo);

  // A frame handed over by the worker; the view redraws with it.
  void showFrame(ViewFrame frame);
  // The output size changed (the worker's resize hand-off); zoom home follows.
  void setOutputGeometry(const OutputGeometry& output) { frame_.output = output; }
  const ViewFrame& frame() const { return frame_; }

  // The window's title for event mode.
  void EnterEventMode();

  void setZoomHome() override;
  void setZoomMagnify() override;
  // The window was resized: refit unless magnified.
  void windowDidResize();
  double zoom() const { return dZoom; }
  double screenZoom() const override { return dScreenZoom; }

  // The brush editor. InitEditor runs from setSystemInfo and ends by leaving the editor.
  void InitEditor();
  // Opens the editor over the full-resolution composite (only while the worker idles); nothing when
  // it is open already.
  void EnterEditorMode();
  // Back to the adjust mode: Undo and Redo hidden, the temporary folder emptied (the undo steps with
  // it), the gallery pages forgotten. On the main thread at once; from another thread it is posted.
  void ExitEditorMode();
  bool isEditorOpen() const { return editor_.isOpen(); }
  BrushEditor& editor() { return editor_; }
  const BrushEditor& editor() const { return editor_; }

  // The editor's stroke, as the mouse events and replay drive it.
  void mouseDownReplay();
  // One drag step to (x, y) in view points: a stroke in the editor, otherwise a placement step.
  void mouseDrageReplay(double x, double y);
  void mouseUpReplay();
  // The editor's keys with the mouse at (x, y) in view points.
  void keyDownReplay(char key, int x, int y);
  // One tick of the label frame's timer.
  void OnTextSelectTimer();

  // Replay of the recording handed over on entering: a repeating timer plays it, kReplayItemsPerTick
  // items a tick, each recorded again and then run like the live action after its recording. Only
  // while the editor is open (the items act on the buffers it binds); a request while a replay runs is
  // ignored.
  static constexpr int kReplayTimerMs = 10;
  static constexpr int kReplayItemsPerTick = 40;
  void startReplayTimer();
  void OnReplayTimer();
  bool isReplaying() const { return replayTimer != nullptr; }
  // Matte view: the background layer's alpha is drawn in place of the composite.
  void setShowAlpha(bool on);

  bool showsTextCursor() const { return bShowTextCursor; }
  // Hides the selected label's frame (another control places the label now).
  void hideTextFrame();
  int selectedFontIndex() const { return iSelectedFontIndex; }
  LabelFrame textFrame() const { return {iX1Text, iY1Text, iX2Text, iY2Text}; }
  int textShowCount() const { return iTextShowCount; }
  bool textTimerRunning() const { return textSelectTimer != nullptr; }

 signals:
  // The editor opened or closed.
  void editorModeChanged(bool open);

 protected:
  // The editor's own keys (A C F S V Z, either case) go to the view while it has the focus, before any
  // shortcut of its window on the same key.
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void applyZoom(const ZoomGeometry& geometry);
  QSizeF containerSize() const;
  double pixelsPerInch() const;
  int mouseMode() const;
  QPointF viewPoint(const QPointF& qtPosition) const;

  void mouseDownAt(QPointF point);
  void iconTest(int x, int y);
  void askToDeleteLabel();
  void labelHitTest(int x, int y);
  void selectLabel(int index);
  void dragLayer(BitmapInfo& layer, int mode, double dx, double dy);
  void moveLabel(double dx, double dy);
  void scaleLabel(double dy);
  std::shared_ptr<FontObject> selectedLabel() const;

  void drawTransparencyGrid(QPainter& painter, const UpRect& area);
  void ShowSelectedTextOptions(QPainter& painter, int x1, int y1, int x2, int y2);
  void drawIcon(QPainter& painter, const PixelBuffer& icon, int x, int y);
  void ShowCursorInView(QPainter& painter);

  // BrushEditorHost.
  void redrawView() override { update(); }
  void redrawViewRect(double x, double y, double width, double height) override;
  void setUndoRedoEnabled(bool undo, bool redo) override;
  void showUndoRedo(bool shown);

  void stopReplay();
  void runReplayItem(const ReplayItem& item);

  SystemInfo* pMySystemInfo = nullptr;
  ViewInput* input_ = nullptr;
  PlacementPanels fallbackPanels_;
  PlacementPanels* panels_ = &fallbackPanels_;
  QPointer<ScrollViewWorkaround> mainPLVScrollView;
  ViewFrame frame_;

  QRectF myZoomFrame;
  double dZoom = 1.0;
  double dScreenZoom = 1.0;
  int iMousePosX = 0, iMousePosY = 0;
  int iDisplayWidth = 0, iDisplayHeight = 0;
  QPointer<QAbstractButton> undoButton_, redoButton_;

  bool bShowTextCursor = false;
  int iX1Text = 0, iY1Text = 0, iX2Text = 0, iY2Text = 0;
  int iSelectedFontIndex = 0;
  int iTextShowCount = 0;
  std::unique_ptr<QTimer> textSelectTimer;
  // The one replay timer, a child of the view; none while no replay runs.
  QPointer<QTimer> replayTimer;
  int iReplayIndex = 0;
  BrushEditor editor_{*this};
};

// One point of the view in an opaque colour, at (x, y) view points from the bottom-left of a view
// viewHeight points tall.
void drawPointInView(QPainter& painter, double viewHeight, int x, int y, int red, int green, int blue);

}  // namespace plovik
