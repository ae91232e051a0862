#pragma once
// The sketch's per-pixel steps on one row, on as many pixels at once as the processor's vectors hold,
// each lane with the same IEEE operations in the same order as the step's rule for one pixel: every
// target gives the same bytes. A row's last pixels, fewer than a vector, run through the same vectors.
#include <cstdint>

namespace plovik {

// The tone curve's grey of `width` pixels of four bytes (red, green, blue first): m = 0.10 R + 0.30 G +
// 0.60 B for types 2 and above, a third of each (0.33) for type 1 and below, bent into
// r^2 min(255, 1.5 m) + (1 - r^2)(o^2 clamp(1.5 (m - 255) + 255) + (1 - o^2) m), o = m / 255, r = 1 - o.
void toneRow(const std::uint8_t* pixels, int width, int type, std::uint8_t* grey);

// The detail contrast of a row of greys around its smoothed self. differences[x] sums |grey - v| over
// the neighbours[x] greys v around x (inside the image); smoothed holds the smoother's floats of the
// row. contrast is iSliderCartoonSketchContrast.
void contrastRow(const std::uint8_t* grey, const float* smoothed, const std::int32_t* differences,
                 const std::int32_t* neighbours, int width, int contrast, std::uint8_t* out);

// The flat greys of a row dodged by the blurred edges (0-65025), in place; base is the base grey. For
// the cartoon (type 1) the result is cut to black and white, its darkest base greys kept.
void dodgeRow(int type, std::uint8_t* flat, const std::uint8_t* base, const std::uint16_t* edges, int width);

// The flattening of a row of base greys: where near[x], the greys of the window of windowRows rows and
// up to 7 columns around x that lie near its mean means[x], are more than 0.6 of the window, the flat
// grey and the edge strength are their mean (nearSum[x] / near[x]); otherwise the flat grey stays and
// the strength is 2 grey - mean, within 0-255. edges receives (255 - strength) x 255.
void flattenRow(const std::uint8_t* base, const std::int16_t* means, const std::int16_t* near,
                const std::int16_t* nearSum, int windowRows, int width, std::uint8_t* flat,
                std::uint16_t* edges);

// The last step of the cartoon (cartoon true: each pixel of four bytes takes its own hue at the grey,
// colour x grey / brightest channel) or of the pencil looks (the grey's final contrast,
// max(0, 1.5 (grey - 255) + 255)), every channel kept at most the pixel's alpha (byte 3). binary:
// every grey but 255 counts as black.
void finishRow(bool cartoon, std::uint8_t* pixels, const std::uint8_t* grey, bool binary, int width);

}  // namespace plovik
