#pragma once
// The frames: a border of a chosen shape painted into a mask whose blue byte is the coverage, then
// blended into the page with a fill (a colour, a blurred copy of the page or a frame image),
// optionally feathered, made partly transparent and textured.
//
// Exceptions to PixelRules.h: the mask generators run on one thread (the jagged edge draws from the
// process-wide generator, reseeded with 1 at every draw, so it is the same at every pass), all but the
// oval's, whose steps only ever paint white: bands of its rows are painted side by side. A frame texture that
// displaces pixels reads pixels combined just before and may draw from the generator, so the frame is then
// combined in raster order on one thread.
#include <functional>

#include "engine/keying/PixelKeyer.h"
#include "model/looks/ImageFrame.h"
#include "model/PixelBuffer.h"

namespace plovik {

// The frame's working mask: the page's size, cleared; the shapes paint their border white.
using FrameMask = PixelBuffer;

// Band n = trunc(min(w, h) x thickness / 100) wide on the top, left and right, and on the bottom
// unless the frame is arched; nothing when min(w, h) x thickness < 100.
void DrawRectFrame(const ImageFrame& frame, FrameMask& mask);

// Everything outside an ellipse whose band is as wide at the top as at the sides; an arched oval runs
// straight down below its centre. threads 0 uses the row team's default.
void DrawOvalFrame(const ImageFrame& frame, FrameMask& mask, int threads = 0);

// A heart whose outside is frame. Three outlines, each a little larger than the one before, are drawn
// in red, everything outside them is filled green from the page's edges, and then red and green become
// white. A page under 2 pixels wide or high gets no heart. Returns false, leaving the mask unfinished,
// when stop answers true (it is asked before each outline and each row or column of the fill).
bool DrawHeartFrame(const ImageFrame& frame, FrameMask& mask, const std::function<bool()>& stop = {});

// A band whose inner edge zigzags between depth and the band's width, on each side, with the corners
// filled; the zigzag comes from the generator reseeded with 1. dpi sizes the steps. With a negative
// thickness only the red outline is drawn, which carries no coverage.
void DrawJaggedFrame(const ImageFrame& frame, FrameMask& mask, int dpi);

// Paints the segment from (x0, y0) to (x1, y1) red, clipped to the mask: one pixel per row and one per
// column it crosses.
void DrawRedLine(int x0, int y0, int x1, int y1, FrameMask& mask);

// Blends the frame into the page through the mask. dpi sizes the blurs. Fill mode 3 takes the adjusted
// background colour of keyer, bound to the page's size; without one, mode 3 blends nothing. stop is asked
// before each row (an empty test never stops). Returns false when stopped or when an image the frame
// needs (its texture, or the image of fill mode 4) cannot be decoded; nothing is drawn in that case.
// threads 0 uses the row team's default.
bool CombineFrame(const ImageFrame& frame, PixelBuffer& page, const FrameMask& mask, int dpi,
                  const std::function<bool()>& stop = {}, const KeyerBinding* keyer = nullptr,
                  int threads = 0);

// Builds the mask of the frame's shape and combines it into the page.
void AddFrame(const ImageFrame& frame, PixelBuffer& page, int dpi, const std::function<bool()>& stop = {},
              const KeyerBinding* keyer = nullptr, int threads = 0);

}  // namespace plovik
