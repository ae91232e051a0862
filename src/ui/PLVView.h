#pragma once
// The main image view: draws the frames the worker hands over (preview, matte view or full-resolution
// composite over the transparency grid), maps view points to output pixels, zooms, and places layers
// and labels with the mouse.
//
// Coordinates in this class are view points measured from the bottom-left, y up, like the placements;
// Qt positions are converted on entry and drawing positions on exit (ViewGeometry.h).
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <memory>

#include "engine/ViewInput.h"
#include "model/SystemInfo.h"
#include "ui/PlacementPanels.h"
#include "ui/ScrollViewWorkaround.h"
#include "ui/ViewFrame.h"
#include "ui/ViewGeometry.h"

namespace plovik {

class PLVView : public QWidget {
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

  // A frame handed over by the worker; the view redraws with it.
  void showFrame(ViewFrame frame);
  // The output size changed (the worker's resize hand-off); zoom home follows.
  void setOutputGeometry(const OutputGeometry& output) { frame_.output = output; }
  const ViewFrame& frame() const { return frame_; }

  void setZoomHome();
  void setZoomMagnify();

  // The window's titles for event mode, and for the adjust mode it returns to; the editor's Undo and
  // Redo buttons are hidden in both.
  void EnterEventMode();
  void EnterAdjustMode();
  // The window was resized: refit unless magnified.
  void windowDidResize();
  double zoom() const { return dZoom; }
  double screenZoom() const { return dScreenZoom; }

  // One drag step outside the editor to (x, y) in view points.
  void mouseDrageReplay(double x, double y);
  // One tick of the label frame's timer.
  void OnTextSelectTimer();

  bool showsTextCursor() const { return bShowTextCursor; }
  // Hides the selected label's frame (another control places the label now).
  void hideTextFrame();
  int selectedFontIndex() const { return iSelectedFontIndex; }
  LabelFrame textFrame() const { return {iX1Text, iY1Text, iX2Text, iY2Text}; }
  int textShowCount() const { return iTextShowCount; }
  bool textTimerRunning() const { return textSelectTimer != nullptr; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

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
  bool bSelectColorMode = false;

  bool bShowTextCursor = false;
  int iX1Text = 0, iY1Text = 0, iX2Text = 0, iY2Text = 0;
  int iSelectedFontIndex = 0;
  int iTextShowCount = 0;
  std::unique_ptr<QTimer> textSelectTimer;
};

}  // namespace plovik
