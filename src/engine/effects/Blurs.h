#pragma once
// The blurs the effects are built on: BlurBitmap, a weighted blur whose radius follows the resolution
// and that writes back only small changes; gaussBlur_4 and gaussBlur_Int, three equal box blurs of a
// byte bitmap or of an integer plane; and the box blurs they are made of.
//
// Byte bitmaps are the layer buffer layout (PixelRules.h): rows of width x 4 bytes. Only red, green and
// blue are blurred; alpha is never written. Integer planes are width x height signed 32-bit values, row
// by row. Input and output of one pass never overlap.
//
// Box blur of a line of n elements with radius r: element k becomes the mean of the elements
// max(0, k - r) ... min(n - 1, k + r), truncated toward zero; the window grows at the start and shrinks
// at the end of the line, and a radius of 0 (or below) copies the line. The running sums are integers,
// exact in double as the division needs them, so the cost per element does not depend on the radius.
//
// Rows run through parallel_rows and columns in blocks of adjacent columns; the output is the same at
// any thread count. A stop test, where a function takes one, is asked before each line; a stopped
// pass leaves each line either wholly written or untouched.
#include <cstdint>
#include <functional>

#include "engine/PassContext.h"

namespace plovik {

// True when the work should be given up. An empty test never stops.
using StopTest = std::function<bool()>;

// The stop test of the integer blurs: a newer request, except while the composition has
// bLightingForceCompute set (the lighting then wants a whole result whatever arrives). It refers to
// the context, which must outlive it.
StopTest newerRequestUnlessForced(const PassContext& context);

// BlurBitmap's radius: trunc(dpi x factor), or 1 when that is below 2.
int blurRadius(int dpi, double factor);

// Blurs red, green and blue of a byte bitmap in place with the kernel of blurRadius(dpi, factor): at
// distance d from the centre (0 < d <= r) the weight is (r - d)^2 + 1, the centre weighs r^2, and each
// output is the weighted sum over the pixels inside the image divided by the weights used, truncated;
// first along the rows, then along the columns. A pixel takes its new colour only when
// |new red - old red| + |new green - old green| < threshold (blue is not compared). Does nothing when
// stop answers true at the start; otherwise runs to its end. Writes "Memory not allocated!" to
// standard error when its working bitmap cannot be had.
void BlurBitmap(std::uint8_t* bitmap, int width, int height, int dpi, int threshold, double factor,
                const StopTest& stop = {});

// BlurBitmap's blur of a plane of one byte a pixel, with no change threshold: the plane ends as the red
// of a BlurBitmap of the grey bitmap whose channels all equal it. Runs to its end; writes "Memory not
// allocated!" to standard error when its working plane cannot be had (the plane is unchanged then).
void weightedBlurPlane(std::uint8_t* plane, int width, int height, int dpi, double factor);

// BlurBitmap's kernel of radius r (at least 1) on channels 0-2 of a plane of four 16-bit values a pixel,
// in place, with the scratch (the same size) holding the row pass; no change threshold. Returns false
// when stop ended it early (the plane then holds the columns blurred so far).
bool weightedBlur16(std::uint16_t* plane, std::uint16_t* scratch, int width, int height, int radius,
                    const StopTest& stop = {});

// Three box blurs of radius r; the result is left in the scratch and in the bitmap, whose alpha is
// copied into the scratch.
void gaussBlur_4(std::uint8_t* bitmap, std::uint8_t* scratch, int width, int height, int radius);
// Copies source into destination, blurs the rows from destination into source, then the columns from
// source into destination: the result is in destination, the row pass stays in source.
void boxBlur_4(std::uint8_t* source, std::uint8_t* destination, int width, int height, int radius);
// One pass along the rows (H) or the columns (T).
void boxBlurH_4(const std::uint8_t* in, std::uint8_t* out, int width, int height, int radius);
void boxBlurT_4(const std::uint8_t* in, std::uint8_t* out, int width, int height, int radius);

// Three box blurs of radius r on an integer plane; the result is left in the scratch (and the plane).
// Logs "w=%i h=%i r=%i". Returns false when stop ended it early; the scratch then holds the latest
// whole stage reached (the input at worst: every pass reads one whole stage and writes the other
// buffer), never a half-written pass, so callers may copy it back either way.
bool gaussBlur_Int(std::int32_t* plane, std::int32_t* scratch, int width, int height, int radius,
                   const StopTest& stop = {});
// The same three box blurs with the result left in the plane: the scratch is only worked in and need
// not be initialised. Logs as gaussBlur_Int. A stop leaves the latest whole stage in the plane.
bool gaussBlurInPlace_Int(std::int32_t* plane, std::int32_t* scratch, int width, int height, int radius,
                          const StopTest& stop = {});
// As boxBlur_4 on integers. Returns false when stop ended it early (the copy, a pass or the lines of a
// pass not run).
bool boxBlur_Int(std::int32_t* source, std::int32_t* destination, int width, int height, int radius,
                 const StopTest& stop = {});
bool boxBlurH_Int(const std::int32_t* in, std::int32_t* out, int width, int height, int radius,
                  const StopTest& stop = {});
bool boxBlurT_Int(const std::int32_t* in, std::int32_t* out, int width, int height, int radius,
                  const StopTest& stop = {});

}  // namespace plovik
