#pragma once
// The frames: a border of a chosen shape painted into a mask whose blue byte is the coverage, then
// blended into the page with a fill (a colour, a blurred copy of the page or a frame image),
// optionally feathered, made partly transparent and textured.
//
// Exceptions to PixelRules.h: the frame's texture may draw from the process-wide generator, so the
// pixels are combined in raster order on one thread.
#include <functional>

#include "engine/PixelKeyer.h"
#include "model/ImageFrame.h"
#include "model/PixelBuffer.h"

namespace plovik {

// The frame's working mask: the page's size, cleared; the shapes paint their border white.
using FrameMask = PixelBuffer;

// Band n = trunc(min(w, h) x thickness / 100) wide on the top, left and right, and on the bottom
// unless the frame is arched; nothing when min(w, h) x thickness < 100.
void DrawRectFrame(const ImageFrame& frame, FrameMask& mask);

// Everything outside an ellipse whose band is as wide at the top as at the sides; an arched oval runs
// straight down below its centre.
void DrawOvalFrame(const ImageFrame& frame, FrameMask& mask);

// Blends the frame into the page through the mask. dpi sizes the blurs. Fill mode 3 takes the adjusted
// background colour of keyer, bound to the page's size; without one, mode 3 blends nothing. stop is asked before each
// row (an empty test never stops). Returns false when stopped or when an image the frame needs (its
// texture, or the image of fill mode 4) cannot be decoded; nothing is drawn in that case.
bool CombineFrame(const ImageFrame& frame, PixelBuffer& page, FrameMask& mask, int dpi,
                  const std::function<bool()>& stop = {}, const KeyerBinding* keyer = nullptr);

// Builds the mask of the frame's shape and combines it into the page. The heart and the jagged edge
// are not drawn yet.
void AddFrame(const ImageFrame& frame, PixelBuffer& page, int dpi, const std::function<bool()>& stop = {},
              const KeyerBinding* keyer = nullptr);

}  // namespace plovik
