/*
 * Builds three paper textures in layers: a flat colour, then translucent strokes or blotches, then
 * per-pixel noise. The random choices come from one shared generator, which each public function
 * seeds before its first draw. Adding, removing or reordering a draw therefore changes everything
 * painted after it in that texture. Grain comes last so that it covers the strokes as well as the
 * paper.
 */
#include "SketchTextures.h"

#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/Random.h"

namespace plovik::resources {

namespace {

double uniform(double low, double high) {
  return low + (high - low) * static_cast<double>(plovik::rand()) / static_cast<double>(kRandMax);
}

QImage paper(int width, int height, QColor colour) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(colour);
  return image;
}

// Filled by position in the calls to hatch, so reordering fields of the same type would silently
// swap their meaning. Each Low and High pair bounds one random draw per stroke.
struct StrokeStyle {
  double angleDegrees;  // direction of the strokes, with a few degrees of wobble each
  int count;
  int greyLow, greyHigh;
  int alphaLow, alphaHigh;
  double lengthLow, lengthHigh;
  double widthLow, widthHigh;
};

// Pencil strokes: short, slightly bent lines of varying pressure, scattered over the whole image and
// past its edges so that the border is covered as densely as the middle.
void hatch(QImage& image, const StrokeStyle& style) {
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  for (int i = 0; i < style.count; ++i) {
    const double angle = (style.angleDegrees + uniform(-6, 6)) * std::numbers::pi / 180.0;
    const double length = uniform(style.lengthLow, style.lengthHigh);
    const double x = uniform(-length / 2, image.width() + length / 2);
    const double y = uniform(-length / 2, image.height() + length / 2);
    const double dx = std::cos(angle) * length / 2, dy = std::sin(angle) * length / 2;
    const double bend = uniform(-0.08, 0.08) * length;
    QPainterPath stroke(QPointF(x - dx, y - dy));
    // The control point sits bend pixels off the centre, at right angles to the stroke, and the
    // curve's middle moves half as far. A 60 pixel stroke has a bend of at most 4.8, so it bows by
    // up to 2.4.
    stroke.quadTo(QPointF(x - dy / length * 2 * bend, y + dx / length * 2 * bend), QPointF(x + dx, y + dy));
    const int grey = static_cast<int>(uniform(style.greyLow, style.greyHigh));
    QPen pen(QColor(grey, grey, grey, static_cast<int>(uniform(style.alphaLow, style.alphaHigh))));
    pen.setWidthF(uniform(style.widthLow, style.widthHigh));
    pen.setCapStyle(Qt::RoundCap);
    painter.strokePath(stroke, pen);
  }
}

// Paper grain: every pixel brightened or darkened by up to spread levels, the same on each channel.
void grain(QImage& image, int spread) {
  for (int y = 0; y < image.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      const int delta = static_cast<int>(uniform(-spread, spread + 1));
      const QRgb pixel = row[x];
      // qRgb keeps only the low eight bits of a channel, so without the clamp 258 would wrap to 2.
      row[x] = qRgb(std::clamp(qRed(pixel) + delta, 0, 255), std::clamp(qGreen(pixel) + delta, 0, 255),
                    std::clamp(qBlue(pixel) + delta, 0, 255));
    }
  }
}

int strokesFor(const QImage& image, double perMegapixel) {
  // Starting with the double keeps the product out of int arithmetic. At 1200 x 1200, 14000 per
  // megapixel gives 20160 strokes; a tiny image may get none.
  return static_cast<int>(perMegapixel * image.width() * image.height() / 1e6);
}

}  // namespace

QImage pencilDense(int width, int height) {
  plovik::srand(101);
  QImage image = paper(width, height, QColor(250, 250, 250));
  hatch(image, {45, strokesFor(image, 14000), 120, 200, 40, 110, 30, 90, 0.8, 1.8});
  grain(image, 4);
  return image;
}

QImage pencilDenseCross(int width, int height) {
  plovik::srand(202);
  QImage image = paper(width, height, QColor(150, 150, 150));
  hatch(image, {45, strokesFor(image, 16000), 20, 90, 70, 160, 30, 90, 0.9, 2.0});
  // The second pass crosses the first, and because the strokes are translucent, the tone builds up
  // where they overlap.
  hatch(image, {-45, strokesFor(image, 16000), 20, 90, 70, 160, 30, 90, 0.9, 2.0});
  grain(image, 6);
  return image;
}

QImage lightParchment(int width, int height) {
  plovik::srand(303);
  QImage image = paper(width, height, QColor(240, 228, 198));
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  const double scale = std::max(width, height);
  for (int i = 0; i < 80; ++i) {
    const QPointF centre(uniform(0, width), uniform(0, height));
    const double radius = uniform(0.05, 0.25) * scale;
    const bool darker = plovik::rand() % 3 != 0;
    const QColor tone = darker ? QColor(190, 160, 110, static_cast<int>(uniform(8, 28)))
                               : QColor(255, 250, 235, static_cast<int>(uniform(10, 30)));
    QRadialGradient blotch(centre, radius);
    blotch.setColorAt(0, tone);
    // The same colour at alpha 0 lets the blotch fade out without a visible rim.
    blotch.setColorAt(1, QColor(tone.red(), tone.green(), tone.blue(), 0));
    painter.setBrush(blotch);
    painter.drawEllipse(centre, radius, radius);
  }
  for (int i = 0; i < strokesFor(image, 2500); ++i) {
    const QPointF from(uniform(0, width), uniform(0, height));
    const double angle = uniform(0, 2 * std::numbers::pi), length = uniform(4, 24);
    QPen fibre(QColor(150, 120, 80, static_cast<int>(uniform(10, 35))));
    fibre.setWidthF(uniform(0.4, 1.0));
    painter.setPen(fibre);
    painter.drawLine(from, from + QPointF(std::cos(angle) * length, std::sin(angle) * length));
  }
  // Aged edges: a warm brown that deepens towards the corners.
  QRadialGradient edges(QPointF(width / 2.0, height / 2.0), std::hypot(width, height) / 2);
  // The radius is half the diagonal, so position 1.0 falls exactly on the corners. On a square,
  // the middle of a side lies at about 0.71 and gets an alpha near 31.
  edges.setColorAt(0.55, QColor(140, 100, 50, 0));
  edges.setColorAt(1.0, QColor(140, 100, 50, 90));
  // The last fibre pen would otherwise outline the rectangle.
  painter.setPen(Qt::NoPen);
  painter.setBrush(edges);
  painter.drawRect(image.rect());
  // Painting must be finished before grain writes to the pixels directly.
  painter.end();
  grain(image, 3);
  return image;
}

}  // namespace plovik::resources
