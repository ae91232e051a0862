#pragma once
// The label page's miniature of the output page: the selected text or image label's rectangle, in
// blue. Dragging it moves the label, in inches; a label drawn into the background layer rebuilds it.
#include <QPointer>
#include <memory>

#include "ui/view/PageMiniature.h"

namespace plovik {

class PLVView;

class TextScaleView final : public PageMiniature {
  Q_OBJECT
 public:
  explicit TextScaleView(QWidget* parent = nullptr);

  // The main image view, whose label frame a press here hides (not owned; may go first).
  void setMainView(PLVView* view);

  // View points per inch of the output, and per typographic point, as last fitted.
  double viewPixelPerInch() const { return dViewPixelPerInch; }
  double fontScale() const { return dFontScale; }
  // The selected label's rectangle as last drawn.
  const UpRect& labelRect() const { return textImageRect; }

 protected:
  bool usableOutput(const Output& output) const override;
  void pageFitted(const Output& output) override;
  void drawPlacement(QPainter& painter) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  // The selected text label, or else the selected image label; nullptr when none is selected.
  std::shared_ptr<FontObject> selectedLabel() const;

  double dFontScale = 1.0;
  double dViewPixelPerInch = 1.0;
  UpRect textImageRect{10, 10, 100, 100};
  int iXOrg = 0, iYOrg = 0;
  int iXMouseDown = 0, iYMouseDown = 0;
  double dXMouseStart = 0, dYMouseStart = 0;
  // The label the press took; the drag moves it.
  std::shared_ptr<FontObject> pressed_;
  QPointer<PLVView> mainView_;
};

}  // namespace plovik
