#include "engine/effects/Frames.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>

#include "engine/effects/Blurs.h"
#include "engine/effects/Texture.h"
#include "model/ImageDecode.h"

namespace plovik {

namespace {

void paintWhite(FrameMask& mask, int x, int y) {
  std::uint8_t* p = mask.row(y) + 4 * std::size_t(x);
  p[0] = p[1] = p[2] = 255;
}

// Paints (x, y) when it lies on the mask; true when it did.
bool paintIfInside(FrameMask& mask, int x, int y) {
  if (x < 0 || y < 0 || x >= mask.width() || y >= mask.height()) return false;
  paintWhite(mask, x, y);
  return true;
}

std::uint8_t toChannel(double value) { return std::uint8_t(std::clamp(std::trunc(value), 0.0, 255.0)); }

}  // namespace

void DrawRectFrame(const ImageFrame& frame, FrameMask& mask) {
  const int w = mask.width(), h = mask.height();
  const long long side = std::min(w, h);
  if (side * frame.iFrameThickness < 100) return;
  const int band = int(std::min<long long>(side * frame.iFrameThickness / 100, side));
  for (int y = 0; y < h; ++y) {
    const bool wholeRow = y < band || (!frame.bFrameArch && y >= h - band);
    for (int x = 0; x < w; ++x)
      if (wholeRow || x < band || x >= w - band) paintWhite(mask, x, y);
  }
}

void DrawOvalFrame(const ImageFrame& frame, FrameMask& mask) {
  const int w = mask.width(), h = mask.height();
  const int cx = w / 2, cy = h / 2;
  double a = (100.0 - frame.iFrameThickness) * cx / 100;
  double b = cy - std::trunc(cx - a);
  int emptySteps = 0;
  // Each step paints a slightly larger ellipse; once two in a row fall wholly off the page, every
  // pixel outside the first one is painted.
  while (emptySteps < 2) {
    a += 0.5, b += 0.5;
    bool painted = false;
    for (const int sy : {-1, 1}) {
      const bool arched = frame.bFrameArch && sy > 0;
      for (const int sx : {-1, 1}) {
        if (arched) continue;
        for (int xo = 0; xo < a; ++xo) {
          const int yo = int(std::sqrt(std::max(0.0, 1 - double(xo) * xo / (a * a))) * b);
          painted |= paintIfInside(mask, cx + sx * xo, cy + sy * yo);
        }
        for (int yo = 0; yo < b; ++yo) {
          const int xo = int(std::sqrt(std::max(0.0, 1 - double(yo) * yo / (b * b))) * a);
          painted |= paintIfInside(mask, cx + sx * xo, cy + sy * yo);
        }
      }
    }
    if (frame.bFrameArch)
      for (const int sx : {-1, 1}) {
        const int column = int(cx + sx * a);
        for (int y = cy; y < h; ++y) painted |= paintIfInside(mask, column, y);
      }
    emptySteps = painted ? 0 : emptySteps + 1;
  }
}

bool CombineFrame(const ImageFrame& frame, PixelBuffer& page, FrameMask& mask, int dpi,
                  const std::function<bool()>& stop, const KeyerBinding* keyer) {
  const int w = page.width(), h = page.height();
  PixelBufferPtr blurred;
  if (frame.iFrameMode == 2) {
    blurred = PixelBuffer::create(w, h);
    if (blurred == nullptr) return false;
    std::memcpy(blurred->data(), page.data(), page.byteCount());
    const double factor = frame.iFrameBlur / 500.0;
    if (factor > 0.0005) BlurBitmap(blurred->data(), w, h, dpi, 1000, factor);
  }
  if (frame.iFrameFeather > 1) BlurBitmap(mask.data(), w, h, dpi, 1000, frame.iFrameFeather / 500.0);

  std::optional<TextureMap> texture;
  if (frame.oTexture.bHaveTexture) {
    texture = setUpTexture(frame.oTexture.sTextureFileName, w, h);
    if (!texture) return false;
  }
  QImage image;
  double scale = 0;
  if (frame.iFrameMode == 4 && !frame.sFrameImagePath.empty()) {
    image = readPlainImage(frame.sFrameImagePath).convertToFormat(QImage::Format_RGBA8888);
    if (image.isNull()) return false;
    // Real divisions: an image smaller than the page is stretched, not collapsed to one pixel.
    scale = std::min(double(image.width()) / w, double(image.height()) / h);
  }
  const bool blends = frame.iFrameMode == 1 || frame.iFrameMode == 2 || (frame.iFrameMode == 3 && keyer) ||
                      (frame.iFrameMode == 4 && !image.isNull());
  const double opacity = 1 - frame.iFrameTransparency / 100.0;

  for (int y = 0; y < h; ++y) {
    if (stop && stop()) return false;
    std::uint8_t* row = page.row(y);
    const std::uint8_t* coverage = mask.row(y);
    for (int x = 0; x < w; ++x) {
      // Held to 0-1: a transparency outside 0-100 from a project file must not overshoot.
      const double v = std::clamp(coverage[4 * x + 2] / 255.0 * opacity, 0.0, 1.0);
      std::uint8_t* p = row + 4 * std::size_t(x);
      if (blends && v > 0) {
        std::uint8_t fill[3];
        if (frame.iFrameMode == 1) {
          fill[0] = toChannel(frame.iFrameColorRed), fill[1] = toChannel(frame.iFrameColorGreen),
          fill[2] = toChannel(frame.iFrameColorBlue);
        } else if (frame.iFrameMode == 2) {
          std::memcpy(fill, blurred->row(y) + 4 * std::size_t(x), 3);
        } else if (frame.iFrameMode == 3) {
          const Rgba8 background = keyer->colorAdj(x, y).background;
          fill[0] = background.red, fill[1] = background.green, fill[2] = background.blue;
        } else {
          const int ix = std::min(int(x * scale), image.width() - 1);
          const int iy = std::min(int(y * scale), image.height() - 1);
          std::memcpy(fill, image.constScanLine(iy) + 4 * std::size_t(ix), 3);
        }
        for (int c = 0; c < 3; ++c) p[c] = toChannel(fill[c] * v + p[c] * (1 - v));
      }
      if (texture) {
        const std::uint8_t blended[3] = {p[0], p[1], p[2]};
        SetTextureAtPoint(frame.oTexture, *texture, page, page, x, y);
        for (int c = 0; c < 3; ++c) p[c] = toChannel(p[c] * v + blended[c] * (1 - v));
      }
      // The page is premultiplied: no channel may exceed its alpha.
      for (int c = 0; c < 3; ++c) p[c] = std::min(p[c], p[3]);
    }
  }
  return true;
}

void AddFrame(const ImageFrame& frame, PixelBuffer& page, int dpi, const std::function<bool()>& stop,
              const KeyerBinding* keyer) {
  if (frame.iFrameType != 1 && frame.iFrameType != 2) return;
  const PixelBufferPtr mask = PixelBuffer::create(page.width(), page.height());
  if (mask == nullptr) return;
  if (frame.iFrameType == 1) DrawRectFrame(frame, *mask);
  else DrawOvalFrame(frame, *mask);
  CombineFrame(frame, page, *mask, dpi, stop, keyer);
}

}  // namespace plovik
