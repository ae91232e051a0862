#pragma once
// Laying a decoded source onto its canvas: turned clockwise by the file's orientation plus the
// layer's rotation and tilt, optionally mirrored left to right, on a canvas just large enough for the
// turned picture whose uncovered corners keep the fill colour. The result is always opaque.
#include <QImage>
#include <QSize>
#include <cstdint>

#include "model/PixelBuffer.h"

namespace plovik {

// A backdrop-like green, so that the uncovered corners of a turned foreground key out.
inline constexpr Rgba8 kSourceCanvasFill{10, 130, 60, 255};

// The canvas for a width x height picture turned by the angle in degrees:
// |trunc(h sin A)| + |trunc(w cos A)| by |trunc(h cos A)| + |trunc(w sin A)|, at least 1 x 1.
QSize sourceCanvasSize(int width, int height, double angleDegrees);

// Turns and mirrors the picture onto a new canvas filled with fill. Quarter turns move pixels exactly;
// other angles are drawn with smooth interpolation. A transparent picture is first laid over the
// fill. nullptr when the canvas memory cannot be had. A non-finite angle counts as 0.
PixelBufferPtr placeOnCanvas(QImage picture, double angleDegrees, bool flipHorizontal,
                             Rgba8 fill = kSourceCanvasFill);

}  // namespace plovik
