#pragma once
// A print template laid out on its 600 dpi canvas: grey paper with the picture stretched into every
// slot, turned a quarter turn clockwise where the picture's orientation and the slot's differ.
// Slots are measured from the page's bottom-left corner, y up, in hundredths of an inch.
#include <QImage>

#include "model/catalogues/ImageSize.h"
#include "model/catalogues/OutputPixels.h"

namespace plovik {

// The canvas colour around and under the slots (0.7 of full scale).
constexpr int kTemplateCanvasGrey = 178;

// A slot in canvas pixels, from the canvas's bottom-left corner, y up: hundredths x dpi div 100.
struct SlotPixels {
  std::int64_t x = 0, y = 0, width = 0, height = 0;
};
SlotPixels slotPixels(const PrinterPageImage& slot, int dpi = kTemplateCanvasDpi);

// Whether a picture of that aspect (width / height) is turned to fill a slot of the other aspect:
// a landscape or square picture in a portrait slot, a portrait or square one in a landscape slot.
bool turnIntoSlot(double pictureAspect, double slotAspect);

// The smallest size of picture's aspect that holds as many pixels as every slot of page draws: a
// picture decoded at that size prints as it would whole. Never larger than picture.
QSize pictureSizeFor(const PrinterPage& page, QSize picture);

// The canvas size of page in pixels; empty when the page has no area or is too large for a canvas.
QSize templateCanvasSize(const PrinterPage& page);

// Makes canvas the page's canvas (reusing its memory when it already has that size), fills it grey
// and draws picture into each slot in table order. Slots without width or height are skipped. Answers
// false, drawing nothing, when the page has no usable size or the canvas cannot be had.
bool drawTemplateCanvas(QImage& canvas, const PrinterPage& page, const QImage& picture);
// The same onto a canvas that already has the page's size (the composition's template canvas).
void drawTemplateSlots(QImage& canvas, const PrinterPage& page, const QImage& picture);

}  // namespace plovik
