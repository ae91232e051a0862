#pragma once
// The skin smoothing's blend of a row, on as many pixels at once as the processor's vectors hold, with
// the same operations in the same order on every lane (VectorPixels-inl.h).
#include <array>
#include <cstdint>

#include "platform/Random.h"

namespace plovik {

// What the blend reads, computed once before its rows.
struct SkinBlend {
  double smoothing = 0;  // numberOfSamples / 80
  double makeup = 0;
  double faceRed = 0;
  std::array<double, 3> tint{};  // the face colour with green and blue at 0.9
  bool noise = false;
};

// Blends `count` pixels of a row of the target (layer buffer layout) with their blurred weights and
// blurred colours; with the noise on, takes one number a pixel from draws, in order. A pixel with weight
// w, noise number d and alpha A: a = w / 254, n = 50 + d mod 50 with the noise (99 without), smoothing
// s = n x smoothing x a / 100 and makeup m = a x makeup / 100, each clamped to 0-1; the lift of the
// unpremultiplied red R is (face red + 127 - R) / 100 above 100 (else 0.5), clamped to 0-1; each colour
// is (blurred s + target (1 - s)) (1 - m) + 0.5 (1 + lift) tint m A / 255, capped keeping its hue (red
// first, then blue, then green), written as a byte no higher than A.
void blendSkinRow(const SkinBlend& blend, const std::int32_t* weights, RandomRun& draws,
                  const std::uint8_t* blurred, std::uint8_t* target, int count);

}  // namespace plovik
