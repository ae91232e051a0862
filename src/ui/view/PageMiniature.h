#pragma once
// What the two placement miniatures share: a small picture of the output page, fitted into the view and
// centred, filled grey and outlined in red, on which a subclass draws and drags one rectangle.
//
// Coordinates here are view points measured from the bottom-left, y up, like the placements; Qt
// positions are converted on entry and drawing positions on exit (ViewGeometry.h). Main thread only.
#include <QWidget>

#include "model/composition/SystemInfo.h"
#include "ui/view/ViewGeometry.h"

class QPainter;

namespace plovik {

class PageMiniature : public QWidget {
  Q_OBJECT
 public:
  explicit PageMiniature(QWidget* parent = nullptr);

  // The composition outlives the view. Refits at the next draw.
  void setSystemInfo(SystemInfo& composition);
  // The output size changed: refit at the next draw, and redraw. Main thread only; other threads post it.
  void imageSizeChange();

  // The next draw fits the page afresh.
  bool refitPending() const { return bImageSizeChanged; }
  // The page as last fitted and view points per output pixel.
  const UpRect& pageRect() const { return imageRect; }
  double viewScale() const { return dViewScale; }

 protected:
  struct Output {
    int pixelWidth = 0, pixelHeight = 0;
    double widthInches = 0;
    int dpi = 0;
    bool operator==(const Output&) const = default;
  };

  // Refits when asked to, when the view was resized or when the output size differs from the last fit
  // (a project or the batch may change it unannounced). False when there is no page to draw on or drag
  // in: no composition, an output without pixels, or a view too small to hold the page.
  bool fitPage();
  // Whether this miniature can place anything on a page of output (beyond having pixels).
  virtual bool usableOutput(const Output& output) const;
  // After a fit to output: derived scales of the subclass.
  virtual void pageFitted(const Output& output) {}
  // Draws the placement on the fitted page.
  virtual void drawPlacement(QPainter& painter) = 0;

  // The active layer, looked up afresh: the foreground while it is active, else the background.
  BitmapInfo* activeBitmap() const;
  // An event position in view points from the bottom-left.
  QPointF upPoint(const QPointF& qtPosition) const { return toBottomLeft(qtPosition, height()); }
  void fillUpRect(QPainter& painter, const UpRect& rect, const QColor& colour) const;

  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

  SystemInfo* pMySystemInfo = nullptr;
  BitmapInfo* pActiveBitmap = nullptr;
  double dViewScale = 1.0;
  bool bImageSizeChanged = false;
  UpRect imageRect{0, 0, 50, 60};

 private:
  Output fitted_;
  bool pageUsable_ = false;
};

// value truncated toward zero into an int; NaN gives 0 and values beyond the range its nearest end.
int truncatedInt(double value);

}  // namespace plovik
