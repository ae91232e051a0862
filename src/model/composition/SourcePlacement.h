#pragma once
// Where a layer's decoded source lands on a page of its buffer: fitted by height or covering the page,
// moved by the layer's offsets (thousandths of the page) and zoomed about the fitted rectangle's
// centre. Sizes are in pixels; a size is portrait when its height is strictly greater than its width.
#include <cstdint>

#include "model/catalogues/PageGeometry.h"

namespace plovik {

// True when the source's height sets the scale: a portrait foreground on a landscape or square page
// shows its whole height; otherwise the source covers the page by the larger of the two ratios.
bool scaledByHeight(bool foreground, int sourceWidth, int sourceHeight, int pageWidth, int pageHeight);

// The ratio of page to source along the side that sets the scale.
double placementScale(bool byHeight, int sourceWidth, int sourceHeight, int pageWidth, int pageHeight);

// The source's rectangle on the page, bottom-left and y up. Offsets are applied as whole pixels
// (trunc(page x offset / 1000), in 64 bits so that any offset read from a file is safe).
PageRect placedSource(bool byHeight, int sourceWidth, int sourceHeight, int pageWidth, int pageHeight,
                      std::int64_t xOffset, std::int64_t yOffset, double zoom);

}  // namespace plovik
