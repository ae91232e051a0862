#pragma once
// The scale page's miniature of the output page: the rectangle the active layer covers on it, blue for
// the foreground and green for the background, grown about its centre by the layer's zoom. Dragging it
// moves the layer.
#include "ui/view/PageMiniature.h"

namespace plovik {

class ScaleView final : public PageMiniature {
  Q_OBJECT
 public:
  explicit ScaleView(QWidget* parent = nullptr);

  // The layer's rectangle as last drawn.
  const UpRect& layerRect() const { return sourceImageRect; }

 protected:
  void drawPlacement(QPainter& painter) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  // The layer's offset in view points on the fitted page.
  void takeLayerOffset(const BitmapInfo& layer);

  UpRect sourceImageRect{10, 10, 100, 100};
  int iXOrg = 0, iYOrg = 0;
  int iSoureImageXOrg = 0, iSoureImageYOrg = 0;
  int iXMouseDown = 0, iYMouseDown = 0;
  int iXMouseStart = 0, iYMouseStart = 0;
};

}  // namespace plovik
