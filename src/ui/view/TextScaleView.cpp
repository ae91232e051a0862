/*
 * Shows the selected label on the miniature page and moves it when dragged. Label positions are in
 * inches, so each fit derives the view points per inch that drawing multiplies by and dragging
 * divides by. A press keeps hold of the label and its starting position; each move then puts a
 * shifted copy in its place in the composition and asks for an update.
 */
#include "ui/view/TextScaleView.h"

#include <QMouseEvent>
#include <QPainter>

#include "model/looks/FontObjectList.h"
#include "ui/view/PLVView.h"

namespace plovik {

namespace {
constexpr double kPointsPerInch = 72;

bool drawnIntoBackground(const FontObject& label) {
  return label.sLevel == "Background" || label.sLevel == "Background Layer";
}
}  // namespace

TextScaleView::TextScaleView(QWidget* parent) : PageMiniature(parent) {}

void TextScaleView::setMainView(PLVView* view) { mainView_ = view; }

bool TextScaleView::usableOutput(const Output& output) const {
  // Labels are placed in inches and image labels sized by the resolution.
  return PageMiniature::usableOutput(output) && output.widthInches > 0 && output.dpi > 0;
}

void TextScaleView::pageFitted(const Output& output) {
  // A page 360 points wide for 10 inches gives 36 view points per inch, and a font scale of 0.5.
  dViewPixelPerInch = imageRect.width / output.widthInches;
  dFontScale = dViewPixelPerInch / kPointsPerInch;
}

std::shared_ptr<FontObject> TextScaleView::selectedLabel() const {
  // Dereferenced without a check: callers must have made sure that a composition is set. A
  // negative index means nothing is selected.
  const SystemInfo& si = *pMySystemInfo;
  if (si.iSelectedFontObject >= 0) return fontObjectAt(si, si.iSelectedFontObject);
  if (si.iSelectedImageObject >= 0) return fontObjectAt(si, si.iSelectedImageObject);
  return nullptr;
}

void TextScaleView::drawPlacement(QPainter& painter) {
  const SystemInfo& si = *pMySystemInfo;
  // Takes the size in view points before the label's own scaling, which is applied here.
  // textImageRect keeps the rectangle drawn last.
  const auto draw = [&](const FontObject& label, double width, double height) {
    iXOrg = truncatedInt(label.xPos * dViewPixelPerInch);
    iYOrg = truncatedInt(label.yPos * dViewPixelPerInch);
    textImageRect = {imageRect.x + iXOrg, imageRect.y + iYOrg, width * label.dGlobalScaleX,
                     height * label.dGlobalScaleY};
    fillUpRect(painter, textImageRect, QColor(Qt::blue));
  };
  if (si.iSelectedFontObject >= 0)
    if (const auto label = fontObjectAt(si, si.iSelectedFontObject))
      draw(*label, label->rectSizeWidth * dFontScale, label->rectSizeHeight * dFontScale);
  // Pixels become inches through the resolution, then view points: 600 pixels at 300 dpi are 2
  // inches, or 72 points at 36 per inch. usableOutput has ruled out a resolution of zero.
  if (si.iSelectedImageObject >= 0)
    if (const auto label = fontObjectAt(si, si.iSelectedImageObject))
      draw(*label, label->imageSizeWidth / si.iOutputImageDPI * dViewPixelPerInch,
           label->imageSizeHeight / si.iOutputImageDPI * dViewPixelPerInch);
}

void TextScaleView::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || pMySystemInfo == nullptr) return;
  const QPointF point = upPoint(event->position());
  // Done before the label is looked up, so a press hides the frame even with no label selected.
  if (mainView_) mainView_->hideTextFrame();
  // Also cleared when there is no label, so a drag cannot go on moving one from an earlier press.
  pressed_ = pMySystemInfo->iFontObjectCount > 0 ? selectedLabel() : nullptr;
  if (!pressed_) return;
  iXMouseDown = truncatedInt(point.x());
  iYMouseDown = truncatedInt(point.y());
  dXMouseStart = pressed_->xPos;
  dYMouseStart = pressed_->yPos;
}

void TextScaleView::mouseMoveEvent(QMouseEvent* event) {
  if (!(event->buttons() & Qt::LeftButton) || !pressed_ || pMySystemInfo == nullptr) return;
  SystemInfo& si = *pMySystemInfo;
  // The labels or the selection may have gone since the press; the drag then has no effect.
  if (si.iFontObjectCount <= 0 || (si.iSelectedFontObject < 0 && si.iSelectedImageObject < 0)) return;
  if (!fitPage()) return;
  const QPointF point = upPoint(event->position());
  // A rendering thread may be drawing the label: a moved copy takes its place.
  auto moved = std::make_shared<FontObject>(*pressed_);
  // The distance from the press is turned into inches: 18 points at 36 per inch add 0.5 to the
  // starting position.
  moved->xPos = (point.x() - iXMouseDown) / dViewPixelPerInch + dXMouseStart;
  moved->yPos = (point.y() - iYMouseDown) / dViewPixelPerInch + dYMouseStart;
  // On a negative result pressed_ stays as it was and no update is requested.
  if (replaceFontObject(si, pressed_, moved) < 0) return;
  // The next move must name the copy now in the composition as the one to replace.
  pressed_ = std::move(moved);
  if (drawnIntoBackground(*pressed_)) si.pBackgroundBitmapInfo->bScaleChange = true;
  si.StartUpdate();
  update();
}

}  // namespace plovik
