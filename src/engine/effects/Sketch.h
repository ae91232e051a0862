#pragma once
// The drawing looks of the finished full-resolution composite: a cartoon (flat colours with black
// lines, type 1), a grey pencil sketch (2), a sketch with pencil-stroke texture (3) and the textured
// sketch on parchment (4). Built from a tone-curve grey, a detail contrast over the global smoother, a
// weighted blur of a 16-bit edge plane and a scanline flood fill that whitens small black specks.
//
// Buffers are the layer buffer layout (PixelRules.h): rows of width x 4 bytes, red, green, blue,
// alpha, premultiplied. Only red, green and blue are written. The steps between work on planes of one
// grey a pixel, row by row (planes of width values, no padding). Rows of the per-pixel steps run
// through parallel_rows (the same bytes at any thread count); the despeckle is sequential.
#include <cstdint>

#include "engine/effects/Blurs.h"
#include "model/composition/SystemInfo.h"

namespace plovik {

// Renders the look of composition.iCartoonEffectType (0 does nothing) in place. A dpi below 20 counts
// as 300. stop is the newer-request test: asked before every row of the per-pixel steps and inside the
// blur (where it is skipped while bLightingForceCompute is set) and the smoother. Returns false when
// stop ended it or its scratch could not be had; the buffer is then unchanged unless stop came in the
// last step.
bool Sketch(SystemInfo& composition, std::uint8_t* buffer, int width, int height, int dpi,
            const StopTest& stop = {});

// The grey tone curve in place: m = 0.10 R + 0.30 G + 0.60 B for types 2 and above, a third of each
// (0.33) for type 1 and below.
void ConvertBitmapToBlackAndWhite(std::uint8_t* buffer, int width, int height, int bytesPerPixel,
                                  int rowStride, int type);

// Detail contrast of a grey plane around its globally smoothed self into contrasted, gain from
// iSliderCartoonSketchContrast. Returns false when stop ended it or its scratch could not be had.
bool GaussianContrast(SystemInfo& composition, const std::uint8_t* grey, std::uint8_t* contrasted, int width,
                      int height, int dpi, const StopTest& stop = {});

// The weighted blur of a plane of one 16-bit value a pixel (radius 1 when below 2). Writes "Memory not
// allocated!" to standard error when its scratch cannot be had. Returns false when it did not run to
// its end.
bool GaussianBlurBitmap(SystemInfo& composition, std::uint16_t* plane, int width, int height, int radius,
                        const StopTest& stop = {});

// Fills the 4-connected region of oldValue in byte 0 around (x, y) of the 4-byte image recorded in
// iFloodWidth, iFloodHeight and iFloodStride with newValue (byte 0 only), using the composition's seed
// lists as its stack; iFloodCount receives the pixels changed. Does nothing without seed lists.
void floodFillScanlineDespecial(SystemInfo& composition, int x, int y, std::uint8_t* buffer,
                                std::uint8_t newValue, std::uint8_t oldValue);

// Grows the seed lists by 5000 entries when fewer than 5 would remain free above top. Returns false
// when they could not grow.
bool checkStackSize(SystemInfo& composition, int top);

}  // namespace plovik
