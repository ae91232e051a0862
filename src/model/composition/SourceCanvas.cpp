#include "model/composition/SourceCanvas.h"

#include <QPainter>
#include <QTransform>
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "platform/RowTeam.h"

namespace plovik {

namespace {

static_assert(std::endian::native == std::endian::little, "pixels are moved as 32-bit words");

// An opaque picture in one of the two layouts the exact paths read: Qt's RGB32 (what the JPEG reader
// gives, moved with red and blue swapped) or bytes red, green, blue, 255. A transparent picture is
// laid over the fill first.
QImage opaquePicture(QImage picture, Rgba8 fill) {
  if (!picture.hasAlphaChannel()) {
    if (picture.format() != QImage::Format_RGB32) picture.convertTo(QImage::Format_RGBX8888);
    return picture;
  }
  QImage opaque(picture.size(), QImage::Format_RGBX8888);
  if (opaque.isNull()) return opaque;
  opaque.fill(QColor(fill.red, fill.green, fill.blue));
  QPainter painter(&opaque);
  painter.drawImage(0, 0, picture);
  return opaque;
}

template <bool kFromRgb32>
std::uint32_t canvasPixel(std::uint32_t pixel) {
  if constexpr (kFromRgb32)
    return (pixel & 0x0000FF00u) | ((pixel >> 16) & 0xFFu) | ((pixel & 0xFFu) << 16) | 0xFF000000u;
  else
    return pixel;
}

// Degrees reduced to [0, 360); a non-finite angle counts as 0.
double reducedAngle(double degrees) {
  if (!std::isfinite(degrees)) return 0;
  const double reduced = std::fmod(degrees, 360.0);
  return reduced < 0 ? reduced + 360 : reduced;
}

// Quarter turns clockwise, and the upright picture, move whole pixels: canvas pixel (x, y) comes from
// the picture at (sx, sy), with x first mirrored when flipping. Rows of tiles run in parallel; within
// a tile, columns are walked in short runs to stay in the cache.
template <bool kFromRgb32>
void movePixels(const QImage& picture, int quarter, bool flip, PixelBuffer& canvas) {
  const int w = picture.width(), h = picture.height();
  const int canvasWidth = canvas.width(), canvasHeight = canvas.height();
  const uchar* bits = picture.constBits();
  const qsizetype bytesPerLine = picture.bytesPerLine();
  auto source = [&](int sx, int sy) {
    std::uint32_t pixel;
    std::memcpy(&pixel, bits + bytesPerLine * sy + 4 * sx, 4);
    return canvasPixel<kFromRgb32>(pixel);
  };
  constexpr int kTile = 64;
  const int tileRows = (canvasHeight + kTile - 1) / kTile;
  shareRows(tileRows, 1, [&](int tileRow, int, int) {
    const int tileY = tileRow * kTile;
    for (int tileX = 0; tileX < canvasWidth; tileX += kTile) {
      for (int y = tileY; y < std::min(tileY + kTile, canvasHeight); ++y) {
        auto* out = reinterpret_cast<std::uint32_t*>(canvas.row(y));
        for (int x = tileX; x < std::min(tileX + kTile, canvasWidth); ++x) {
          const int turned = flip ? canvasWidth - 1 - x : x;
          switch (quarter) {
            case 0:
              out[x] = source(turned, y);
              break;
            case 1:
              out[x] = source(y, h - 1 - turned);
              break;
            case 2:
              out[x] = source(w - 1 - turned, h - 1 - y);
              break;
            default:
              out[x] = source(w - 1 - y, turned);
              break;
          }
        }
      }
    }
  });
}

// Any other angle: turn about the origin, then shift the turned picture so that its leftmost point
// sits on the left edge and its lowest point on the bottom edge, then mirror across the canvas.
void drawTurned(const QImage& picture, double degrees, bool flip, Rgba8 fill, PixelBuffer& canvas) {
  fillPixels(canvas, {fill.red, fill.green, fill.blue, 255});
  const QTransform turn = QTransform().rotate(degrees);
  const QRectF bounds = turn.mapRect(QRectF(0, 0, picture.width(), picture.height()));
  QTransform place = turn * QTransform::fromTranslate(-bounds.left(), canvas.height() - bounds.bottom());
  if (flip) place *= QTransform(-1, 0, 0, 1, canvas.width(), 0);
  QImage target = canvas.image();
  QPainter painter(&target);
  painter.setRenderHints(QPainter::SmoothPixmapTransform | QPainter::Antialiasing);
  painter.setTransform(place);
  painter.drawImage(QPointF(0, 0), picture);
}

}  // namespace

QSize sourceCanvasSize(int width, int height, double angleDegrees) {
  const double radians = reducedAngle(angleDegrees) * M_PI / 180;
  const double sine = std::sin(radians), cosine = std::cos(radians);
  auto term = [](double product) { return static_cast<int>(std::abs(std::trunc(product))); };
  // A tiny picture turned by an odd angle would truncate to nothing; keep one pixel.
  return QSize(std::max(1, term(height * sine) + term(width * cosine)),
               std::max(1, term(height * cosine) + term(width * sine)));
}

PixelBufferPtr placeOnCanvas(QImage picture, double angleDegrees, bool flipHorizontal, Rgba8 fill) {
  QImage opaque = opaquePicture(std::move(picture), fill);
  if (opaque.isNull()) return nullptr;
  const double degrees = reducedAngle(angleDegrees);
  // An upright picture becomes its own canvas: a large photo is neither copied nor held twice, and no
  // fresh memory has to be touched.
  if (degrees == 0 && !flipHorizontal) return PixelBuffer::adopt(std::move(opaque));
  const QSize size = sourceCanvasSize(opaque.width(), opaque.height(), degrees);
  PixelBufferPtr canvas = PixelBuffer::create(size.width(), size.height());
  if (!canvas) return nullptr;
  const double quarters = degrees / 90;
  if (quarters != std::floor(quarters))
    drawTurned(opaque, degrees, flipHorizontal, fill, *canvas);
  else if (opaque.format() == QImage::Format_RGB32)
    movePixels<true>(opaque, static_cast<int>(quarters), flipHorizontal, *canvas);
  else
    movePixels<false>(opaque, static_cast<int>(quarters), flipHorizontal, *canvas);
  return canvas;
}

}  // namespace plovik
