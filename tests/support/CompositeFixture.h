#pragma once
// A composition set up for a compositing pass on given images, for the compositor's tests and
// benchmark: output sizes, layer buffers, neutral keying settings and a backdrop grid.
#include <QImage>
#include <cstdint>
#include <memory>

#include "model/composition/SystemInfo.h"

namespace plovik::test {

// A composition whose full-resolution and preview buffers are width x height and previewWidth x
// previewHeight (zeroed), with every keying, protection, hair and light setting neutral or off: the
// layers' sliders at their defaults, white areas off (sliderWhiteAdjust 0), blue logic off, adaptive
// backdrop on.
std::unique_ptr<SystemInfo> compositeComposition(int width, int height, int previewWidth, int previewHeight);

// Fills a buffer with an image scaled to its size (opaque images only).
void fillBuffer(PixelBuffer& buffer, const QImage& image);

// Every pixel of a buffer set to one colour.
void fillBuffer(PixelBuffer& buffer, int red, int green, int blue, int alpha = 255);

// Sets the composition's global backdrop and all 400 grid cells to one colour (red, key, other).
void setUniformBackdrop(SystemInfo& composition, double red, double key, double other);

// Sets the grid from the true backdrop of a generated portrait: each cell the mean of the pixels its
// mask marks as pure backdrop (the global colour where a cell has none), the global colour the mean
// over the whole image.
void setBackdropFromMask(SystemInfo& composition, const QImage& image, const QImage& mask);

// A generated green-screen portrait of the full-resolution size in the foreground's buffers and a
// generated scene in the background's (both resolutions, scaled), drawn from seed, with the backdrop
// grid set from the portrait's true mask.
void placePortraitOverScene(SystemInfo& composition, std::uint32_t seed);

// True when every pixel of a true mask under page pixel (x, y), on a page scale times smaller than the
// mask along each side and widened by margin page pixels, has the value: the pixel lies clear of the
// subject's soft edges.
bool maskUniformAround(const QImage& mask, int scale, int x, int y, int margin, int value);

}  // namespace plovik::test
