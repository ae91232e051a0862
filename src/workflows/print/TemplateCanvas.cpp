/*
 * Turns a page's slots into canvas pixels and paints one picture into them with QPainter.
 * pictureSizeFor works out how small a picture may be decoded and drawTemplateSlots paints it;
 * both go through slotPixels and turnIntoSlot and must keep agreeing on slot size and turn.
 * drawTemplateCanvas makes the canvas fit the page before it hands over to drawTemplateSlots.
 */
#include "workflows/print/TemplateCanvas.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <limits>

#include "model/catalogues/PageGeometry.h"

namespace plovik {

SlotPixels slotPixels(const PrinterPageImage& slot, int dpi) {
  // The division drops the fraction: 33 hundredths give 198 pixels at 600 dpi and 23 at 72 dpi.
  return {slot.iX * dpi / 100, slot.iY * dpi / 100, slot.iWidth * dpi / 100, slot.iHeight * dpi / 100};
}

bool turnIntoSlot(double pictureAspect, double slotAspect) {
  // A square slot never turns the picture, since both tests need a slot aspect other than 1.
  return (pictureAspect >= 1 && slotAspect < 1) || (pictureAspect <= 1 && slotAspect > 1);
}

QSize templateCanvasSize(const PrinterPage& page) {
  const std::optional<TemplateCanvasPixels> pixels = templateCanvasPixels(page);
  return pixels ? QSize(pixels->width, pixels->height) : QSize();
}

QSize pictureSizeFor(const PrinterPage& page, QSize picture) {
  if (picture.isEmpty()) return picture;
  const double aspect = static_cast<double>(picture.width()) / picture.height();
  double factor = 0;
  const int count = std::clamp(page.iPrinterPageImageCount, 0, PrinterPage::kMaxImages);
  for (int i = 0; i < count; ++i) {
    const SlotPixels slot = slotPixels(page.oPrinterPageImages[static_cast<std::size_t>(i)]);
    if (slot.width <= 0 || slot.height <= 0) continue;
    const bool turned = turnIntoSlot(aspect, static_cast<double>(slot.width) / static_cast<double>(slot.height));
    const double across = static_cast<double>(turned ? slot.height : slot.width);
    const double down = static_cast<double>(turned ? slot.width : slot.height);
    // The most demanding slot wins. A 4000 x 3000 picture turned into a 750 x 1000 slot needs 1000
    // across and 750 down, so the factor is 0.25 and the result 1000 x 750.
    factor = std::max({factor, across / picture.width(), down / picture.height()});
  }
  if (factor <= 0 || factor >= 1) return picture;
  // Rounded up, and never so small that the picture's aspect, and with it the turn, could change.
  const QSize scaled(static_cast<int>(std::ceil(picture.width() * factor)),
                     static_cast<int>(std::ceil(picture.height() * factor)));
  return scaled.width() < 16 || scaled.height() < 16 ? picture : scaled;
}

bool drawTemplateCanvas(QImage& canvas, const PrinterPage& page, const QImage& picture) {
  const QSize size = templateCanvasSize(page);
  if (size.isEmpty()) return false;
  if (canvas.size() != size || canvas.format() != QImage::Format_RGBA8888_Premultiplied) {
    canvas = QImage(size, QImage::Format_RGBA8888_Premultiplied);
    if (canvas.isNull()) return false;
  }
  drawTemplateSlots(canvas, page, picture);
  return true;
}

void drawTemplateSlots(QImage& canvas, const PrinterPage& page, const QImage& picture) {
  // A reused canvas still holds the last picture, so the grey has to cover it before drawing.
  canvas.fill(QColor(kTemplateCanvasGrey, kTemplateCanvasGrey, kTemplateCanvasGrey));
  if (picture.isNull()) return;
  QPainter painter(&canvas);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  const double pictureAspect = static_cast<double>(picture.width()) / picture.height();
  const int count = std::clamp(page.iPrinterPageImageCount, 0, PrinterPage::kMaxImages);
  for (int i = 0; i < count; ++i) {
    const SlotPixels slot = slotPixels(page.oPrinterPageImages[static_cast<std::size_t>(i)]);
    if (slot.width <= 0 || slot.height <= 0) continue;
    const QRectF area = toQtRect({static_cast<double>(slot.x), static_cast<double>(slot.y),
                                  static_cast<double>(slot.width), static_cast<double>(slot.height)},
                                 canvas.height());
    // Saving and restoring around each slot keeps one slot's turn from carrying over to the next.
    painter.save();
    if (turnIntoSlot(pictureAspect, static_cast<double>(slot.width) / static_cast<double>(slot.height))) {
      // A quarter turn clockwise: the picture's top lies along the slot's right edge.
      painter.translate(area.right(), area.top());
      // After the turn x runs down the slot and y runs to its left, hence the swapped height and
      // width below.
      painter.rotate(90);
      painter.drawImage(QRectF(0, 0, area.height(), area.width()), picture);
    } else {
      painter.drawImage(area, picture);
    }
    painter.restore();
  }
}

}  // namespace plovik
